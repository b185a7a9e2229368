/*
 * Gathers stretches of road into row-major node arrays: add keeps the smallest squared distance
 * and grows two sums, and finish takes the roots in place. The smoothed height at a node is its
 * height sum divided by its weight sum, a division left to the reader and meaningful only where
 * the weight is above zero. An add after finish would compare squared distances with plain ones.
 */
#include "scenes/RoadStamp.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/math/Float4.hpp"

using eng::Vector3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Scale of the distance (per square metre) in the weights that blend the stretches' heights.
constexpr float kWeightScale = 0.25f;

using eng::Float4;
using eng::load4;
using eng::store4;

}  // namespace

RoadStamp::RoadStamp(int columns, int rows, float cell, Vector3 origin, float reach)
    : columns_(columns), rows_(rows), cell_(cell), origin_(origin), reach_(reach) {
    const std::size_t n = static_cast<std::size_t>(columns_) * rows_;
    // Infinity marks a node that no stretch has reached, and any real distance replaces it.
    distance_.assign(n, kInf);
    height_.assign(n, 0.0f);
    weight_.assign(n, 0.0f);
    xs_.resize(static_cast<std::size_t>(columns_));
    for (int c = 0; c < columns_; ++c) xs_[c] = origin_.x + cell_ * static_cast<float>(c);
}

void RoadStamp::add(Vector3 a, float ha, Vector3 b, float hb) {
    const float reach2 = reach_ * reach_;
    const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
    // A stretch of no length gets zero here, so u stays 0 and it stamps as a single point at a
    // with height ha.
    const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
    const float dh = hb - ha;
    // Only the nodes of the circle round the stretch that holds every place within reach of it.
    const float mx = (a.x + b.x) * 0.5f, mz = (a.z + b.z) * 0.5f, circle = reach_ + 0.5f * std::sqrt(len2);
    // The cast cuts towards zero and the upper end gains one, so the range may hold extra rows but
    // misses none. With origin 0, cell 2, reach 5 and z from 10 to 16, the circle is 8 and rows 2
    // to 11 are walked.
    int r0 = std::max(0, static_cast<int>((mz - circle - origin_.z) / cell_));
    int r1 = std::min(rows_ - 1, static_cast<int>((mz + circle - origin_.z) / cell_) + 1);
    for (int r = r0; r <= r1; ++r) {
        const float z = origin_.z + cell_ * static_cast<float>(r);
        const float dzc = z - mz, span2 = circle * circle - dzc * dzc;
        if (span2 <= 0) continue;
        const float span = std::sqrt(span2);
        int c0 = std::max(0, static_cast<int>((mx - span - origin_.x) / cell_));
        int c1 = std::min(columns_ - 1, static_cast<int>((mx + span - origin_.x) / cell_) + 1);
        const std::size_t row = static_cast<std::size_t>(r) * columns_;
        float* dist = distance_.data() + row;
        float* height = height_.data() + row;
        float* weight = weight_.data() + row;
        const float zTerm = (z - a.z) * dz;
        int c = c0;
        // Four nodes at a time while a full group fits: columns 2 to 8 give one group, 2 to 5, and
        // leave 6, 7 and 8 to the loop below. Both loops must keep the same arithmetic.
        for (; c + 3 <= c1; c += 4) {
            const Float4 x = load4(&xs_[c]);
            Float4 u = ((x - a.x) * dx + zTerm) * inv;
            u = u < 0.0f ? Float4{} : u;
            u = u > 1.0f ? Float4{} + 1.0f : u;
            const Float4 px = a.x + dx * u - x, pz = a.z + dz * u - z;
            const Float4 d2 = px * px + pz * pz;
            // Lanes out of reach write their old values back, as a group cannot skip single nodes.
            const auto beyond = d2 > reach2;
            const Float4 d = load4(dist + c), h = load4(height + c), w0 = load4(weight + c);
            const Float4 q = d2 * kWeightScale + 1.0f, q2 = q * q;
            const Float4 w = 1.0f / (q2 * q2);
            store4(dist + c, beyond ? d : (d2 < d ? d2 : d));
            store4(height + c, beyond ? h : h + w * (ha + dh * u));
            store4(weight + c, beyond ? w0 : w0 + w);
        }
        for (; c <= c1; ++c) {
            const float x = xs_[c];
            float u = ((x - a.x) * dx + zTerm) * inv;
            u = u < 0 ? 0 : u > 1 ? 1 : u;
            const float px = a.x + dx * u - x, pz = a.z + dz * u - z;
            const float d2 = px * px + pz * pz;
            if (d2 > reach2) continue;
            dist[c] = std::min(dist[c], d2);
            // Inverse-distance weights of a high power: the nearest stretch has nearly all the say
            // close to the road, and the say passes smoothly to another stretch as it comes nearer.
            const float q = d2 * kWeightScale + 1.0f, q2 = q * q;
            // The weight is 1 on the stretch itself and 1/16 at 2 m, where q is 2.
            const float w = 1.0f / (q2 * q2);
            height[c] += w * (ha + dh * u);
            weight[c] += w;
        }
    }
}

void RoadStamp::finish() {
    for (float& d : distance_)
        if (d != kInf) d = std::sqrt(d);
}

#include "scenes/TrackTerrain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/math/Float4.hpp"

#include "scenes/RoadStamp.hpp"
#include "scenes/TrackData.hpp"
#include "scenes/TrackRoad.hpp"

using eng::Vector3;

namespace {

// Stations from `from`, `step` apart, up to `to` (included or not). They add up in float step by step,
// exactly as the land has always been laid: a count of whole steps times the step would move stations by
// a rounding, and the land with them.
std::vector<float> stations(float from, float to, float step, bool includeTo) {
    std::vector<float> out;
    float s = from;
    while (includeTo ? s <= to : s < to) {
        out.push_back(s);
        s += step;
    }
    return out;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// Metres between the road points that shape the land: close enough that the chord of the tightest turn
// strays under 20 cm from the true road (well inside the dip under the road), far enough to keep the
// build quick.
constexpr float kSplatStep = 6.0f;
// The coarse far-field grid: metres between its nodes, and the reach of the road's height over the land.
constexpr float kCoarseCell = 40.0f;
constexpr float kBaseSpread = 50.0f;
constexpr float kCoarseStep = 12.0f;
// Metres the road is carried on past its ends when the land is shaped.
constexpr float kEndRunOn = 20.0f;

float smooth01(float t) {
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3.0f - 2.0f * t);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

std::uint32_t hash(int x, int z, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

using eng::Float4;
using eng::load4;
using eng::store4;

}  // namespace

TrackTerrain::Coarse::Span TrackTerrain::Coarse::span(float p, float origin, float cell, int count) {
    const float f = std::clamp((p - origin) / cell, 0.0f, static_cast<float>(count - 1));
    Span out;
    out.node = std::min(static_cast<int>(f), count - 2);
    out.t = f - static_cast<float>(out.node);
    return out;
}

void TrackTerrain::Coarse::at(Span x, Span z, float& dist, float& height) const {
    std::size_t i = static_cast<std::size_t>(z.node) * columns + x.node, j = i + columns;
    auto mix = [&](const std::vector<float>& g) {
        return lerp(lerp(g[i], g[i + 1], x.t), lerp(g[j], g[j + 1], x.t), z.t);
    };
    dist = mix(distance);
    height = mix(base);
}

TrackTerrain::TrackTerrain(const TrackData& data, const TrackRoad& road, const std::vector<Basin>& basins)
    : cell_(data.terrain.cell) {
    const TrackData::Terrain& t = data.terrain;
    Vector3 lo = road.minCorner(), hi = road.maxCorner();
    origin_ = {lo.x - t.margin, 0.0f, lo.z - t.margin};
    columns_ = static_cast<int>(std::ceil((hi.x - lo.x + 2 * t.margin) / cell_)) + 1;
    rows_ = static_cast<int>(std::ceil((hi.z - lo.z + 2 * t.margin) / cell_)) + 1;
    // Any point of the road surface or its verges has all four corners of its cell inside this reach, so
    // the land under the road is a full depth down wherever a wheel can touch the road.
    carve_ = data.roadWidth * 0.5f + t.verge + cell_ * 1.5f;
    buildCoarse(data, road);

    RoadStamp stamp = stampRoad(road, carve_ + t.relax + 10.0f);
    heights_.resize(stamp.distance().size());
    // What depends on a node's column alone (or its row alone) is found once per column (or row).
    const std::size_t n = static_cast<std::size_t>(columns_);
    std::vector<Coarse::Span> coarseX(n);
    std::vector<float> edgeX(n), hills(n);
    for (int c = 0; c < columns_; ++c) {
        const float x = origin_.x + cell_ * static_cast<float>(c);
        coarseX[c] = Coarse::span(x, origin_.x, coarse_.cell, coarse_.columns);
        edgeX[c] = std::min(x - origin_.x, origin_.x + sizeX() - x);
    }
    const HillColumns hillX = hillColumns(t.hillSize);
    for (int r = 0; r < rows_; ++r) {
        const float z = origin_.z + cell_ * static_cast<float>(r);
        const Coarse::Span coarseZ = Coarse::span(z, origin_.z, coarse_.cell, coarse_.rows);
        const float edgeZ = std::min(z - origin_.z, origin_.z + sizeZ() - z);
        hillRow(z, t.hillSize, t.seed, hillX, hills);
        for (int c = 0; c < columns_; ++c) {
            std::size_t i = static_cast<std::size_t>(r) * columns_ + c;
            float farD, base;
            coarse_.at(coarseX[c], coarseZ, farD, base);
            heights_[i] = landHeight(data, stamp, i, farD, base, std::min(edgeX[c], edgeZ), hills[c]);
        }
    }
    digPonds(data, road);
    for (const Basin& b : basins) digBasin(b);
    auto [mn, mx] = std::minmax_element(heights_.begin(), heights_.end());
    minH_ = *mn;
    maxH_ = *mx;
}

// Far from the road the land only needs a rough distance (for its rise) and a smooth height (the road's
// heights spread wide), so both come from a coarse grid filled by brute force over a sparse set of points.
void TrackTerrain::buildCoarse(const TrackData&, const TrackRoad& road) {
    coarse_.cell = kCoarseCell;
    coarse_.columns = static_cast<int>(std::ceil(sizeX() / kCoarseCell)) + 1;
    coarse_.rows = static_cast<int>(std::ceil(sizeZ() / kCoarseCell)) + 1;
    // The points by coordinate, padded to whole groups of four far beyond any node (their squared
    // distances are huge, so they are never the nearest and never weigh).
    std::vector<float> px, pz, py;
    for (float s : stations(0.0f, road.length(), kCoarseStep, true)) {
        Vector3 c = road.centre(s);
        px.push_back(c.x);
        pz.push_back(c.z);
        py.push_back(road.baseHeight(s));
    }
    const std::size_t count = px.size();
    const std::size_t padded = (count + 3) / 4 * 4;
    px.resize(padded, 1e18f);
    pz.resize(padded, 1e18f);
    std::vector<float> d2s(padded);
    const std::size_t n = static_cast<std::size_t>(coarse_.columns) * coarse_.rows;
    coarse_.distance.resize(n);
    coarse_.base.resize(n);
    const float inv2s2 = 1.0f / (2.0f * kBaseSpread * kBaseSpread);
    for (int r = 0; r < coarse_.rows; ++r)
        for (int c = 0; c < coarse_.columns; ++c) {
            float x = origin_.x + kCoarseCell * static_cast<float>(c), z = origin_.z + kCoarseCell * static_cast<float>(r);
            // Four points at a time, each lane with the arithmetic one point has alone; the nearest is
            // the same whatever order the points are looked at in.
            Float4 best4 = Float4{} + kInf;
            for (std::size_t k = 0; k < padded; k += 4) {
                const Float4 dx = load4(&px[k]) - x, dz = load4(&pz[k]) - z;
                const Float4 d2 = dx * dx + dz * dz;
                store4(&d2s[k], d2);
                best4 = d2 < best4 ? d2 : best4;
            }
            const float best2 = std::min(std::min(best4[0], best4[1]), std::min(best4[2], best4[3]));
            // Weights relative to the nearest point, so they never all vanish far from the road.
            float sum = 0, weights = 0;
            for (std::size_t k = 0; k < count; ++k) {
                float e = (d2s[k] - best2) * inv2s2;
                if (e > 20.0f) continue;  // a weight of e^-20 adds nothing
                float w = std::exp(-e);
                sum += w * py[k];
                weights += w;
            }
            std::size_t i = static_cast<std::size_t>(r) * coarse_.columns + c;
            coarse_.distance[i] = std::max(0.0f, std::sqrt(best2) - kCoarseStep * 0.5f);
            coarse_.base[i] = sum / weights;
        }
}

// Every stretch of road stamps its distance and height onto the nodes around it. The height is a weighted
// mean over the stretches, heavily favouring the nearest, so it stays continuous where the nearest
// stretch changes: the inside of a tight turn, two parts of the road side by side.
RoadStamp TrackTerrain::stampRoad(const TrackRoad& road, float reach) const {
    RoadStamp out(columns_, rows_, cell_, origin_, reach);
    // The road is carried on straight for a stretch past both ends, so the land at an end is shaped by
    // road on both sides as it is everywhere else (heights there would otherwise lean towards the
    // road behind).
    std::vector<float> marks = stations(-kEndRunOn, road.length() + kEndRunOn, kSplatStep, false);
    marks.push_back(road.length() + kEndRunOn);
    auto at = [&](float s, float& h) {
        float end = std::clamp(s, 0.0f, road.length());
        float slope = end <= 0 ? road.baseHeight(1) - road.baseHeight(0)
                               : road.baseHeight(road.length()) - road.baseHeight(road.length() - 1);
        h = road.baseHeight(end) + (s - end) * slope;
        return road.centre(end) + road.forward(end) * (s - end);
    };
    float ha;
    Vector3 a = at(marks.front(), ha);
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        float hb;
        Vector3 b = at(marks[k + 1], hb);
        out.add(a, ha, b, hb);
        a = b, ha = hb;
    }
    out.finish();
    return out;
}

// Close to the road the land follows the road's height a little below it (a dip that fades over `blend`),
// then relaxes towards the far-field height and the hills over `relax` while rising gently away from the
// road; the world's edge climbs on top of that.
float TrackTerrain::landHeight(const TrackData& data, const RoadStamp& stamp, std::size_t i, float farD, float base,
                               float edge, float hill) const {
    const TrackData::Terrain& t = data.terrain;
    float d = farD, roadH = 0, follow = 1;
    float nearD = stamp.distance()[i];
    if (nearD != kInf) {
        // Near the edge of the stamped band the exact distance hands over to the coarse one.
        d = lerp(nearD, farD, smooth01((nearD - (stamp.reach() - 10.0f)) / 10.0f));
        roadH = stamp.height()[i] / stamp.weight()[i];
    }
    float dd = std::max(0.0f, d - carve_);
    if (nearD != kInf) follow = smooth01(dd / t.relax);
    float ground = lerp(roadH, base, follow) + std::min(t.sideRise * dd, t.riseCap) +
                   t.hills * (0.5f + 0.5f * hill) * follow + borderRise(data, edge);
    return ground - t.depth * (1.0f - smooth01(dd / t.blend));
}

TrackTerrain::HillColumns TrackTerrain::hillColumns(float size) const {
    HillColumns out;
    out.cell.resize(static_cast<std::size_t>(columns_));
    out.t.resize(static_cast<std::size_t>(columns_));
    for (int c = 0; c < columns_; ++c) {
        const float fx = (origin_.x + cell_ * static_cast<float>(c)) / size;
        const int ix = static_cast<int>(std::floor(fx));
        out.cell[c] = ix;
        out.t[c] = smooth01(fx - static_cast<float>(ix));
    }
    return out;
}

// Smoothly interpolated lattice noise, -1..1, one hill per `size` metres, for the nodes of one row. A
// lattice cell spans many nodes, so its four corner values are found once for all of them.
void TrackTerrain::hillRow(float z, float size, int seed, const HillColumns& columns, std::vector<float>& out) const {
    auto v = [&](int a, int b) { return static_cast<float>(hash(a, b, seed) & 0xffff) / 32767.5f - 1.0f; };
    const float fz = z / size;
    const int iz = static_cast<int>(std::floor(fz));
    const float tz = smooth01(fz - static_cast<float>(iz));
    int cellX = 0;
    float v00 = 0, v10 = 0, v01 = 0, v11 = 0;
    for (int c = 0; c < columns_; ++c) {
        const int ix = columns.cell[c];
        if (c == 0 || ix != cellX) {
            cellX = ix;
            v00 = v(ix, iz), v10 = v(ix + 1, iz), v01 = v(ix, iz + 1), v11 = v(ix + 1, iz + 1);
        }
        const float tx = columns.t[c];
        out[static_cast<std::size_t>(c)] = lerp(lerp(v00, v10, tx), lerp(v01, v11, tx), tz);
    }
}

// `edge` is the node's distance to the nearest edge of the land.
float TrackTerrain::borderRise(const TrackData& data, float edge) const {
    return data.terrain.border * smooth01(1.0f - edge / data.terrain.borderWidth);
}

// A pond is a round dip with a flat floor: full depth over most of its radius, easing back to the land
// around it by 1.4 radii.
void TrackTerrain::digPonds(const TrackData& data, const TrackRoad& road) {
    for (const TrackData::DeadlyZone& z : data.deadlyZones) {
        Vector3 c = road.point(z.at, z.offset);
        float outer = z.radius * 1.4f;
        int c0 = std::max(0, static_cast<int>((c.x - outer - origin_.x) / cell_));
        int c1 = std::min(columns_ - 1, static_cast<int>((c.x + outer - origin_.x) / cell_) + 1);
        int r0 = std::max(0, static_cast<int>((c.z - outer - origin_.z) / cell_));
        int r1 = std::min(rows_ - 1, static_cast<int>((c.z + outer - origin_.z) / cell_) + 1);
        for (int r = r0; r <= r1; ++r)
            for (int col = c0; col <= c1; ++col) {
                float x = origin_.x + cell_ * static_cast<float>(col), zz = origin_.z + cell_ * static_cast<float>(r);
                float dist = std::hypot(x - c.x, zz - c.z) / z.radius;
                heights_[static_cast<std::size_t>(r) * columns_ + col] -= z.depth * (1.0f - smooth01((dist - 0.7f) / 0.7f));
            }
    }
}

// A lake needs level water with land all round it. Its water stands at the lowest the land lies a little
// beyond its edge, so on a slope the bowl is cut into the rise rather than walled by a dam on the fall:
// inside 0.7 of the radius the floor is flat, a full depth down; by 0.95 the land has climbed to a shore a
// little above the water, which the land round it meets by 1.5 radii (short of the road beside it). The
// water's edge lies under that shore, and the shoreline falls near 0.9 radii.
void TrackTerrain::digBasin(const Basin& b) {
    constexpr float kShore = 0.5f;  // metres of shore above the water
    constexpr int kRimSamples = 64;
    if (b.radius <= 0) return;
    float level = kInf;
    for (int k = 0; k < kRimSamples; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / kRimSamples;
        level = std::min(level, heightAt(b.centre.x + std::sin(a) * b.radius * 1.1f, b.centre.z + std::cos(a) * b.radius * 1.1f));
    }
    const float outer = b.radius * 1.5f;
    int c0 = std::max(0, static_cast<int>((b.centre.x - outer - origin_.x) / cell_));
    int c1 = std::min(columns_ - 1, static_cast<int>((b.centre.x + outer - origin_.x) / cell_) + 1);
    int r0 = std::max(0, static_cast<int>((b.centre.z - outer - origin_.z) / cell_));
    int r1 = std::min(rows_ - 1, static_cast<int>((b.centre.z + outer - origin_.z) / cell_) + 1);
    for (int r = r0; r <= r1; ++r)
        for (int col = c0; col <= c1; ++col) {
            const float x = origin_.x + cell_ * static_cast<float>(col), z = origin_.z + cell_ * static_cast<float>(r);
            const float u = std::hypot(x - b.centre.x, z - b.centre.z) / b.radius;
            if (u >= 1.5f) continue;
            float& h = heights_[static_cast<std::size_t>(r) * columns_ + col];
            const float shore = lerp(level + kShore, h, smooth01((u - 0.95f) / 0.55f));
            h = lerp(level - b.depth, shore, smooth01((u - 0.7f) / 0.25f));
        }
}

float TrackTerrain::heightAt(float x, float z) const {
    float fx = std::clamp((x - origin_.x) / cell_, 0.0f, static_cast<float>(columns_ - 1));
    float fz = std::clamp((z - origin_.z) / cell_, 0.0f, static_cast<float>(rows_ - 1));
    int c = std::min(static_cast<int>(fx), columns_ - 2), r = std::min(static_cast<int>(fz), rows_ - 2);
    float tx = fx - static_cast<float>(c), tz = fz - static_cast<float>(r);
    return lerp(lerp(sample(c, r), sample(c + 1, r), tx), lerp(sample(c, r + 1), sample(c + 1, r + 1), tx), tz);
}

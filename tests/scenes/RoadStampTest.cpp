#include "scenes/RoadStamp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using eng::Vector3;

namespace {

struct Stretch {
    Vector3 a;
    float ha;
    Vector3 b;
    float hb;
};

// Every node against every stretch, in the stretches' order: what the stamp must equal bit for bit,
// whichever nodes it visits and however many at a time.
struct Reference {
    std::vector<float> distance, height, weight;

    Reference(int columns, int rows, float cell, Vector3 origin, float reach, const std::vector<Stretch>& stretches) {
        const std::size_t n = static_cast<std::size_t>(columns) * rows;
        distance.assign(n, std::numeric_limits<float>::infinity());
        height.assign(n, 0.0f);
        weight.assign(n, 0.0f);
        for (const Stretch& s : stretches) {
            const float dx = s.b.x - s.a.x, dz = s.b.z - s.a.z, len2 = dx * dx + dz * dz;
            const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    const float x = origin.x + cell * static_cast<float>(c);
                    const float z = origin.z + cell * static_cast<float>(r);
                    float u = ((x - s.a.x) * dx + (z - s.a.z) * dz) * inv;
                    u = std::clamp(u, 0.0f, 1.0f);
                    const float px = s.a.x + dx * u - x, pz = s.a.z + dz * u - z;
                    const float d2 = px * px + pz * pz;
                    if (d2 > reach * reach) continue;
                    const std::size_t i = static_cast<std::size_t>(r) * columns + c;
                    distance[i] = std::min(distance[i], d2);
                    const float q = d2 * 0.25f + 1.0f;
                    const float w = 1.0f / (q * q * (q * q));
                    height[i] += w * (s.ha + (s.hb - s.ha) * u);
                    weight[i] += w;
                }
        }
        for (float& d : distance)
            if (!std::isinf(d)) d = std::sqrt(d);
    }
};

void expectSameBits(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(float)), 0)
            << what << " at node " << i << ": " << got[i] << " against " << want[i];
}

}  // namespace

// Odd widths leave rows whose visited span is not a multiple of four; the stretches cross each other,
// run off the grid, lie along a row and shrink to a point.
TEST(RoadStampTest, MatchesEveryNodeAgainstEveryStretch) {
    const std::vector<Stretch> stretches = {
        {{-3.0f, 0, 1.5f}, 2.0f, {40.0f, 0, 33.0f}, 5.5f},   {{40.0f, 0, 33.0f}, 5.5f, {61.0f, 0, 12.25f}, -1.0f},
        {{10.0f, 0, 40.0f}, 0.5f, {30.0f, 0, -20.0f}, 3.0f},  {{55.0f, 0, 5.0f}, 1.0f, {90.0f, 0, 5.0f}, 1.0f},
        {{20.0f, 0, 20.0f}, 7.0f, {20.0f, 0, 20.0f}, 7.0f},   {{-30.0f, 0, -30.0f}, 0.0f, {-12.0f, 0, -25.0f}, 4.0f},
    };
    for (int columns : {1, 3, 4, 23, 37}) {
        SCOPED_TRACE(columns);
        const int rows = 19;
        const float cell = 2.5f, reach = 14.0f;
        const Vector3 origin{-7.3f, 0, -4.1f};
        RoadStamp stamp(columns, rows, cell, origin, reach);
        for (const Stretch& s : stretches) stamp.add(s.a, s.ha, s.b, s.hb);
        stamp.finish();
        Reference want(columns, rows, cell, origin, reach, stretches);
        EXPECT_EQ(stamp.reach(), reach);
        expectSameBits(stamp.distance(), want.distance, "distance");
        expectSameBits(stamp.height(), want.height, "height");
        expectSameBits(stamp.weight(), want.weight, "weight");
        // The stamp reaches the nodes it should and no others.
        EXPECT_TRUE(std::any_of(stamp.weight().begin(), stamp.weight().end(), [](float w) { return w > 0; }));
    }
}

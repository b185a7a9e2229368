// The terrain's contact query walks the heightfield's cells itself; it must hand a box exactly the triangles
// Bullet's own heightfield hands it: the same vertices to the bit, the same part and index, the same order.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/physics/PrunedHeightfield.hpp"

using namespace eng;

namespace {

struct Seen {
    float v[9];
    int part, index;
    bool operator==(const Seen& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct Log : btTriangleCallback {
    std::vector<Seen> seen;
    void processTriangle(btVector3* t, int part, int index) override {
        Seen s{};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) s.v[i * 3 + k] = t[i][k];
        s.part = part;
        s.index = index;
        seen.push_back(s);
    }
};

/// Terrain the way tracks have it: rolling hills, a flat cut for a road, a cliff, a few spikes.
std::vector<float> hills(int columns, int rows, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> h(static_cast<std::size_t>(columns) * rows);
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            float v = 6.0f * std::sin(x * 0.11f) * std::cos(z * 0.07f) + noise(rng);
            if (std::abs(x - columns / 2) < 3) v = -2.0f;    // the cut under a road
            if (z > rows * 3 / 4) v += 15.0f;                // a cliff
            if ((x * 7 + z * 13) % 97 == 0) v += 20.0f;      // spikes
            h[static_cast<std::size_t>(z) * columns + x] = v;
        }
    return h;
}

}  // namespace

TEST(PrunedHeightfieldTest, BoxesGetTheTrianglesBulletsHeightfieldGivesInItsOrder) {
    struct Grid {
        int columns, rows;
        float spacingX, spacingZ;
    };
    // Square and oblong grids, odd and even sizes, a grid smaller than a chunk, spacings not a power of two.
    for (Grid g : {Grid{65, 65, 2.0f, 2.0f}, Grid{50, 81, 1.5f, 3.25f}, Grid{6, 5, 4.0f, 0.7f}}) {
        SCOPED_TRACE(testing::Message() << g.columns << "x" << g.rows);
        std::vector<float> h = hills(g.columns, g.rows, 11);
        float minH = *std::min_element(h.begin(), h.end()), maxH = *std::max_element(h.begin(), h.end());
        PrunedHeightfield ours(g.columns, g.rows, h.data(), minH, maxH, g.spacingX, g.spacingZ);
        btHeightfieldTerrainShape bullets(g.columns, g.rows, h.data(), minH, maxH, 1, false);
        bullets.setLocalScaling(btVector3(g.spacingX, 1.0f, g.spacingZ));

        const float sizeX = (g.columns - 1) * g.spacingX, sizeZ = (g.rows - 1) * g.spacingZ;
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        std::size_t met = 0, queries = 0, empty = 0;
        auto compare = [&](btVector3 lo, btVector3 hi) {
            Log a, b;
            ours.processAllTriangles(&a, lo, hi);
            bullets.processAllTriangles(&b, lo, hi);
            ASSERT_EQ(a.seen.size(), b.seen.size()) << "box " << lo.x() << "," << lo.y() << "," << lo.z();
            for (std::size_t i = 0; i < a.seen.size(); ++i) ASSERT_TRUE(a.seen[i] == b.seen[i]) << "triangle " << i;
            met += a.seen.size();
            empty += a.seen.empty();
            ++queries;
        };
        for (int i = 0; i < 1500; ++i) {
            // Anywhere over the grid and a little beyond it; from slivers to boxes many cells wide; at, above
            // and below the ground's height range.
            btVector3 c((u(rng) * 1.2f - 0.6f) * sizeX, (u(rng) * 1.4f - 0.7f) * (maxH - minH),
                        (u(rng) * 1.2f - 0.6f) * sizeZ);
            float across = i % 4 == 0 ? 12.0f : 2.5f;
            btVector3 half(u(rng) * across + 1e-3f, u(rng) * 3.0f + 1e-3f, u(rng) * across + 1e-3f);
            compare(c - half, c + half);
        }
        // Edges fall on sample lines and halfway between them, where the rounding to cells decides.
        for (float fx : {0.0f, 0.5f, 0.49999997f, 1.0f})
            for (float fz : {0.0f, 0.5f, 1.0f}) {
                btVector3 at((2 + fx - (g.columns - 1) * 0.5f) * g.spacingX, 0.0f,
                             (1 + fz - (g.rows - 1) * 0.5f) * g.spacingZ);
                compare(at, at + btVector3(g.spacingX * 1.5f, 1.0f, g.spacingZ));
                compare(at - btVector3(g.spacingX, 1.0f, 0.0f), at);
            }
        // The whole field, and the whole field above and below it.
        btVector3 all(sizeX, maxH - minH, sizeZ);
        compare(-all, all);
        compare(-all + btVector3(0, 3 * all.y(), 0), all + btVector3(0, 3 * all.y(), 0));
        compare(-all - btVector3(0, 3 * all.y(), 0), all - btVector3(0, 3 * all.y(), 0));
        EXPECT_GT(met, queries * 4);     // the boxes did meet the ground,
        EXPECT_GT(empty, queries / 10);  // and many missed it by height or by place
    }
}

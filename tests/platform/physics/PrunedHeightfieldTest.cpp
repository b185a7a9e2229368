// The terrain's contact query walks the heightfield's cells itself; it must hand a box exactly the triangles
// Bullet's own heightfield hands it: the same vertices to the bit, the same part and index, the same order.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

namespace {

/// Nearest crossing of the segment p→q with the field's triangles (both faces), in double precision over
/// every cell: the fraction (2 when none), the unit normal facing p, and how close to an edge it falls.
struct Crossing {
    double fraction = 2, nx = 0, ny = 0, nz = 0, edge = 1;
};
Crossing bruteCast(const std::vector<float>& h, int columns, int rows, float sx, float sz, float middle, btVector3 p,
                   btVector3 q) {
    using V = std::array<double, 3>;
    auto sub = [](V a, V b) { return V{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    auto cross = [](V a, V b) { return V{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; };
    auto dot = [](V a, V b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    auto vertex = [&](int x, int z) {
        return V{(x - (columns - 1) * 0.5) * sx, double(h[static_cast<std::size_t>(z) * columns + x]) - middle,
                 (z - (rows - 1) * 0.5) * sz};
    };
    const V o{p.x(), p.y(), p.z()}, dir = sub(V{q.x(), q.y(), q.z()}, o);
    Crossing best;
    auto test = [&](V a, V b, V c) {
        V e1 = sub(b, a), e2 = sub(c, a), n = cross(e1, e2);
        double denom = dot(n, dir);
        if (std::fabs(denom) < 1e-12) return;
        double t = dot(n, sub(a, o)) / denom;
        if (t < 0 || t > 1 || t >= best.fraction) return;
        V at{o[0] + dir[0] * t, o[1] + dir[1] * t, o[2] + dir[2] * t};
        double area = std::sqrt(dot(n, n)), edge = 1;
        for (auto [u, w] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            double side = dot(cross(sub(w, u), sub(at, u)), n) / area;  // twice the area over the edge
            if (side < 0) return;
            edge = std::min(edge, side / std::sqrt(dot(sub(w, u), sub(w, u))));
        }
        double s = denom > 0 ? -1 / area : 1 / area;
        best = {t, n[0] * s, n[1] * s, n[2] * s, edge};
    };
    for (int z = 0; z + 1 < rows; ++z)
        for (int x = 0; x + 1 < columns; ++x) {
            test(vertex(x, z), vertex(x, z + 1), vertex(x + 1, z));
            test(vertex(x + 1, z), vertex(x, z + 1), vertex(x + 1, z + 1));
        }
    return best;
}

}  // namespace

TEST(PrunedHeightfieldTest, ShortRaysFindTheNearestCrossingOfTheGround) {
    const int columns = 40, rows = 48;
    const float sx = 2.0f, sz = 1.5f;
    std::vector<float> h = hills(columns, rows, 3);
    const float minH = *std::min_element(h.begin(), h.end()), maxH = *std::max_element(h.begin(), h.end());
    const float middle = (minH + maxH) * 0.5f;
    PrunedHeightfield field(columns, rows, h.data(), minH, maxH, sx, sz);
    auto ground = [&](float x, float z) {  // the sample nearest a point, as the field's frame has it
        int cx = std::clamp(static_cast<int>(std::lround(x / sx + (columns - 1) * 0.5f)), 0, columns - 1);
        int cz = std::clamp(static_cast<int>(std::lround(z / sz + (rows - 1) * 0.5f)), 0, rows - 1);
        return h[static_cast<std::size_t>(cz) * columns + cx] - middle;
    };
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        // Wheels' rays: down through the ground, wholly above it (airborne, or on a road over it), ending right
        // at it, up into it from below, and slanted over a few cells; some start off the grid's edge.
        btVector3 p(((u(rng) * 1.1f - 0.55f) * (columns - 1)) * sx, 0, ((u(rng) * 1.1f - 0.55f) * (rows - 1)) * sz);
        const float g = ground(p.x(), p.z());
        btVector3 d(0, -1.2f, 0);
        switch (i % 5) {
            case 0: p.setY(g + 0.6f); break;
            case 1: p.setY(g + 1.5f + 4.0f * u(rng)); break;
            case 2: p.setY(g + 1.2f); d.setY(-1.2f - 0.01f * u(rng)); break;
            case 3: p.setY(g - 0.6f); d.setY(1.2f); break;
            default:
                p.setY(g + 0.8f);
                d = btVector3(4.0f * (u(rng) - 0.5f), -1.6f, 4.0f * (u(rng) - 0.5f));
                break;
        }
        const btVector3 q = p + d;
        btScalar fraction = -1;
        btVector3 normal(0, 0, 0);
        bool handled = false;
        const bool hit = field.castShort(p, q, fraction, normal, handled);
        ASSERT_TRUE(handled) << i;  // a wheel's ray spans a few cells at most
        const Crossing want = bruteCast(h, columns, rows, sx, sz, middle, p, q);
        SCOPED_TRACE(testing::Message() << "ray " << i << " from " << p.x() << "," << p.y() << "," << p.z());
        if (want.fraction > 1.0) {
            EXPECT_FALSE(hit);
            ++misses;
            continue;
        }
        if (want.edge < 1e-4 && !hit) continue;  // a graze of an edge may round either way
        ASSERT_TRUE(hit);
        ++hits;
        EXPECT_NEAR(fraction, want.fraction, 1e-5);
        if (want.edge > 1e-4) {
            EXPECT_NEAR(normal.x(), want.nx, 1e-4);
            EXPECT_NEAR(normal.y(), want.ny, 1e-4);
            EXPECT_NEAR(normal.z(), want.nz, 1e-4);
        }
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 500);

    // Too long a ray for the short walk is left to Bullet's.
    btScalar fraction;
    btVector3 normal;
    bool handled = true;
    EXPECT_FALSE(field.castShort(btVector3(-30, 5, -30), btVector3(30, -5, 30), fraction, normal, handled));
    EXPECT_FALSE(handled);
}

TEST(PrunedHeightfieldTest, LongRaysFindTheNearestCrossingWhereverTheyGo) {
    // Cameras' and probes' rays: long and slanted over hills and the cliff, nearly level, straight along a row
    // or a column, starting off the grid or ending beyond it, from above the land and from below it.
    const int columns = 40, rows = 48;
    const float sx = 2.0f, sz = 1.5f;
    std::vector<float> h = hills(columns, rows, 5);
    const float minH = *std::min_element(h.begin(), h.end()), maxH = *std::max_element(h.begin(), h.end());
    const float middle = (minH + maxH) * 0.5f;
    PrunedHeightfield field(columns, rows, h.data(), minH, maxH, sx, sz);
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int hits = 0, misses = 0;
    for (int i = 0; i < 4000; ++i) {
        btVector3 p(((u(rng) * 1.3f - 0.65f) * (columns - 1)) * sx, 30.0f * (u(rng) - 0.3f),
                    ((u(rng) * 1.3f - 0.65f) * (rows - 1)) * sz);
        const float length = 2.0f + 70.0f * u(rng);
        btVector3 d(u(rng) - 0.5f, -0.6f * u(rng) + (i % 7 == 0 ? 0.5f : 0.0f), u(rng) - 0.5f);
        if (i % 11 == 0) d.setX(0);   // along a column
        if (i % 13 == 0) d.setZ(0);   // along a row
        if (i % 17 == 0) d.setY(0);   // level
        if (d.length() < 1e-3f) d = btVector3(0, -1, 0);
        const btVector3 q = p + d.normalized() * length;
        btScalar fraction = -1;
        btVector3 normal(0, 0, 0);
        bool handled = false;
        const bool hit = field.castLong(p, q, fraction, normal, handled);
        ASSERT_TRUE(handled);
        const Crossing want = bruteCast(h, columns, rows, sx, sz, middle, p, q);
        SCOPED_TRACE(testing::Message() << "ray " << i << " from " << p.x() << "," << p.y() << "," << p.z() << " to "
                                        << q.x() << "," << q.y() << "," << q.z());
        if (want.fraction > 1.0) {
            EXPECT_FALSE(hit);
            ++misses;
            continue;
        }
        if (want.edge < 1e-4 && !hit) continue;  // a graze of an edge may round either way
        ASSERT_TRUE(hit);
        ++hits;
        EXPECT_NEAR(fraction, want.fraction, 2e-5);
        if (want.edge > 1e-4) {
            EXPECT_NEAR(normal.x(), want.nx, 1e-4);
            EXPECT_NEAR(normal.y(), want.ny, 1e-4);
            EXPECT_NEAR(normal.z(), want.nz, 1e-4);
        }
    }
    EXPECT_GT(hits, 800);
    EXPECT_GT(misses, 1000);
}

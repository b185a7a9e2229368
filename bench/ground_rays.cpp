// The wheels' ground query on its own: short, steep rays like a wheel's suspension ray (1.2 m from above the
// tyre to below its travel) against a winding road strip in a grid mesh, and against rolling land in the
// heightfield, some of them crossing it and some passing over it the way rays over a road on the land do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/GridMeshShape.hpp"
#include "platform/physics/PrunedHeightfield.hpp"

using namespace eng;

namespace {

constexpr int kRays = 4096;

/// Keeps the nearest hit, as the world's closest-ray query does.
struct Nearest : btTriangleRaycastCallback {
    Nearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override { return fraction; }
};

struct Road {
    std::vector<btVector3> vertices;
    std::vector<int> triangles;
    std::vector<btVector3> centres;
};

/// Four vertices a station (verge, road, road, verge) every 3 m along a curve that winds over 600 m.
Road road() {
    Road r;
    const int stations = 2000;
    auto centre = [](float d) {
        return btVector3(250.0f * std::sin(0.004f * d), 3.0f * std::sin(0.02f * d), 200.0f * std::sin(0.0067f * d));
    };
    for (int i = 0; i < stations; ++i) {
        const float d = i * 3.0f;
        const btVector3 c = centre(d), f = (centre(d + 0.5f) - centre(d - 0.5f)).normalized();
        const btVector3 right = btVector3(f.z(), 0, -f.x()).normalized();
        r.centres.push_back(c);
        const float laterals[] = {-6, -4, 4, 6}, drops[] = {0.6f, 0, 0, 0.6f};
        for (int j = 0; j < 4; ++j) r.vertices.push_back(c + right * laterals[j] - btVector3(0, drops[j], 0));
    }
    for (int i = 0; i + 1 < stations; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = i * 4 + j, b = a + 1, c = a + 4, d = c + 1;
            r.triangles.insert(r.triangles.end(), {a, b, c, c, b, d});
        }
    return r;
}

void BM_WheelRaysOnGridMesh(benchmark::State& state) {
    Road r = road();
    GridMeshShape mesh(r.vertices, r.triangles);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<btVector3> from, to;
    for (int i = 0; i < kRays; ++i) {
        const btVector3 c = r.centres[static_cast<std::size_t>(i * 7919) % r.centres.size()];
        const btVector3 p = c + btVector3(4.0f * u(rng), 0.7f, 4.0f * u(rng));
        from.push_back(p);
        to.push_back(p + btVector3(0.2f * u(rng), -1.2f, 0.2f * u(rng)));
    }
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i) {
            Nearest ray(from[static_cast<std::size_t>(i)], to[static_cast<std::size_t>(i)]);
            mesh.processRay(ray);
            hits += ray.m_hitFraction < 1.0f;
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_WheelRaysOnGridMesh)->Unit(benchmark::kMicrosecond);

void BM_WheelRaysOnHeightfield(benchmark::State& state) {
    const int columns = 257, rows = 257;
    const float spacing = 4.0f;
    std::vector<float> heights(static_cast<std::size_t>(columns) * rows);
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x)
            heights[static_cast<std::size_t>(z) * columns + x] = 8.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
    PrunedHeightfield land(columns, rows, heights.data(), -8.0f, 8.0f, spacing, spacing);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<btVector3> from, to;
    for (int i = 0; i < kRays; ++i) {
        // Wheels on the land, and wheels on a road a little above it.
        const float x = u(rng) * 500.0f, z = u(rng) * 500.0f;
        const float cx = x / spacing + (columns - 1) * 0.5f, cz = z / spacing + (rows - 1) * 0.5f;
        const float ground = 8.0f * std::sin(cx * 0.05f) * std::cos(cz * 0.04f);
        const btVector3 p(x, ground + (i % 2 ? 0.7f : 2.0f), z);
        from.push_back(p);
        to.push_back(p + btVector3(0.2f * u(rng), -1.2f, 0.2f * u(rng)));
    }
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i) {
            btScalar fraction;
            btVector3 normal;
            bool handled;
            hits += land.castShort(from[static_cast<std::size_t>(i)], to[static_cast<std::size_t>(i)], fraction,
                                   normal, handled);
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_WheelRaysOnHeightfield)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

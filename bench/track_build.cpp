// Track building: what loading the race scene pays for all sixteen tracks (reading the files and the
// light build), and what the first activation of the heaviest track pays (land, road surfaces, walls,
// drivable area), headless and with the meshes a window would draw.
#include <benchmark/benchmark.h>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "scenes/TrackBuilder.hpp"
#include "scenes/TrackData.hpp"
#include "scenes/TrackGeometry.hpp"
#include "scenes/TrackRoad.hpp"
#include "scenes/TrackTerrain.hpp"

using namespace eng;

namespace {

// The track with the most land to build: the largest square of height samples.
int heaviestTrack() {
    static const int index = [] {
        int best = 0;
        float bestArea = 0;
        for (int i = 0; i < TrackBuilder::kTrackCount; ++i) {
            TrackData d = TrackBuilder::load(i);
            TrackRoad road(d);
            float area = (road.maxCorner().x - road.minCorner().x + 2 * d.terrain.margin) *
                         (road.maxCorner().z - road.minCorner().z + 2 * d.terrain.margin) / (d.terrain.cell * d.terrain.cell);
            if (area > bestArea) bestArea = area, best = i;
        }
        return best;
    }();
    return index;
}

void BM_LoadAndLightBuildAllTracks(benchmark::State& state) {
    Engine engine;
    engine.registerScene("Tracks", [](Scene&) {});
    std::size_t objects = 0;
    for (auto _ : state) {
        engine.loadSceneNow("Tracks");
        TrackBuilder::buildAll(engine.activeScene());
        objects = engine.activeScene().objects().size();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadAndLightBuildAllTracks)->Unit(benchmark::kMillisecond);

void BM_FirstActivationOfHeaviestTrack(benchmark::State& state) {
    const bool headless = state.range(0) == 1;
    const bool before = Application::headless;
    Application::headless = headless;
    Engine engine;
    engine.registerScene("Tracks", [](Scene&) {});
    auto data = std::make_shared<const TrackData>(TrackBuilder::load(heaviestTrack()));
    double samples = 0, triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.loadSceneNow("Tracks");
        GameObject& root = engine.activeScene().CreateGameObject("Track");
        root.SetActive(false);
        TrackObjects t = TrackBuilder::buildLight(root, data);
        state.ResumeTiming();
        root.SetActive(true);
        t.mudSurface->SetActive(true);
        state.PauseTiming();
        const TrackTerrain& land = *root.GetComponent<TrackGeometry>()->terrain();
        samples = static_cast<double>(land.columns()) * land.rows();
        triangles = static_cast<double>(t.mudSurface->GetComponentInChildren<MeshCollider>()->triangles().size() / 3);
        state.ResumeTiming();
    }
    state.counters["track"] = heaviestTrack();
    state.counters["landSamples"] = samples;
    state.counters["roadTriangles"] = triangles;
    state.SetLabel(headless ? "headless" : "with meshes");
    Application::headless = before;
}
BENCHMARK(BM_FirstActivationOfHeaviestTrack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

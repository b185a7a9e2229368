// Whole races as `mudsnow race --headless --autopilot` runs them, level 8 of mode 1, and the load of the
// race scene to its first frame. Each run starts from nothing: a fresh engine, an empty data folder (so
// the stored progress and settings are the first-run ones) and the game's constants as at start-up.
//   BM_WholeRace    time per race; sim_per_wall is simulated seconds per wall second over the run,
//                   peak_rss_mb the process's peak resident memory so far (getrusage)
//   BM_LoadGamePlay building "GamePlay" and stepping its first frame
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/HeadlessRunner.hpp"
#include "app/RaceRunner.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

namespace {

constexpr int kMode = 1, kLevel = 8;

/// A fresh data folder for one run, removed afterwards, with the stored state and constants reset.
class FirstRun {
public:
    FirstRun() { reset(); }
    ~FirstRun() { reset(); }

private:
    static void reset() {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
    }
    eng::PrivateDataDir dir_{"bench"};
};

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_WholeRace(benchmark::State& state) {
    eng::Debug::setEcho(false);
    double simulated = 0, wall = 0;
    bool decided = true;
    for (auto _ : state) {
        FirstRun run;
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner runner(engine, {kMode, kLevel, 1, 1, 1, true});
        RaceRunner::Result r = runner.run([](const std::string&) {});
        decided = decided && r.decided;
        simulated += r.simulatedSeconds;
        wall += r.wallSeconds;
        state.SetIterationTime(r.wallSeconds);
    }
    if (!decided) state.SkipWithError("a race did not reach a result");
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_WholeRace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadGamePlay(benchmark::State& state) {
    eng::Debug::setEcho(false);
    for (auto _ : state) {
        FirstRun run;
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        // The choices the menus would have made before opening the race.
        GameConstants::activeMode = kMode;
        GameConstants::activeLevel = kLevel;
        GameScenes::registerAll(engine);
        eng::Application::runStartHooks();
        auto start = std::chrono::steady_clock::now();
        bool loaded = engine.loadSceneNow(GamePlayScene::name);
        engine.step(HeadlessRunner::kFrame);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!loaded) state.SkipWithError("the race scene did not load");
        engine.quit();
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}
// On a shared machine other work only ever adds time: with --benchmark_repetitions, the minimum is the figure.
BENCHMARK(BM_LoadGamePlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->ComputeStatistics(
    "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();

// The menus, headless: loading each menu scene to its first frame, and the scripted first launch of
// tests/menus/flows/first_launch.play (consent, the menus, a race of level 1 won by the autopilot, coins
// paid, back to the menus) as `mudsnow play --headless` plays it. Each run starts from an empty data
// folder and the game's constants as at start-up.
//   BM_LoadMenuScene/<index>  building the menu scene of that build index and stepping its first frame
//   BM_FirstLaunchFlow        the whole scripted flow, race included (wall time per flow)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/HeadlessRunner.hpp"
#include "app/PlayRunner.hpp"
#include "app/PlayScript.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/kits/DailyRewards.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

namespace {

const char* const kMenus[] = {"Splash",         "MainMenu",           "ModeSelection", "LevelSelection",
                              "CharacterSelection", "BikerSelection", "VehicleSelection"};

class FirstRun {
public:
    FirstRun() { reset(); }
    ~FirstRun() { reset(); }

private:
    static void reset() {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
        eng::DailyRewards::offeredThisRun = false;
    }
    eng::PrivateDataDir dir_{"bench"};
};

void BM_LoadMenuScene(benchmark::State& state) {
    eng::Debug::setEcho(false);
    FirstRun run;
    GameConstants::loadStoreLinks();
    eng::Engine engine;
    GameScenes::registerAll(engine);
    const char* scene = kMenus[state.range(0)];
    state.SetLabel(scene);
    for (auto _ : state) {
        engine.loadSceneNow(scene);
        engine.step(HeadlessRunner::kFrame);
    }
}
BENCHMARK(BM_LoadMenuScene)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_FirstLaunchFlow(benchmark::State& state) {
    eng::Debug::setEcho(false);
    std::string error;
    // The flow lives beside the game's data folder, in the tests of the source tree.
    auto script = PlayScript::load((eng::Paths::contentDir() / "../tests/menus/flows/first_launch.play").string(), error);
    if (!script) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        FirstRun run;
        GameConstants::loadStoreLinks();
        eng::Engine engine;
        PlayRunner runner(engine, {1, 1.8e9});
        if (runner.run(*script, [](const std::string&) {}) != 0) {
            state.SkipWithError("the flow stopped");
            return;
        }
        state.counters["game_s"] = runner.gameSeconds;
    }
}
BENCHMARK(BM_FirstLaunchFlow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

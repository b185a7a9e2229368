// The cost of a dressed track: race frames of level 3 of mode 1 (the machine yard's track) ridden by the
// autopilot, with the track's props and a spectator camera, and the same race with both taken away.
//   BM_RaceFrames/dressed:1/camera:1  time per frame with props and the follow camera
//   BM_RaceFrames/dressed:1/camera:0  with props only
//   BM_RaceFrames/dressed:0/camera:0  the same frames undressed
// The props' share is (dressed − undressed) / undressed; run on one quiet core:
//   taskset -c 1 build/props --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Transform.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/SpectatorCamera.hpp"
#include "state/GameConstants.hpp"

namespace {

constexpr int kFrames = 1800;  // 30 s of race at 60 frames per second

void BM_RaceFrames(benchmark::State& state) {
    const bool dressed = state.range(0) != 0;
    eng::Debug::setEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "mudsnow-props-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("MUDSNOW_DATA_DIR", pattern.c_str(), 1);
    for (auto _ : state) {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 3;
        eng::Engine engine;
        GameScenes::registerAll(engine);
        engine.loadSceneNow(GamePlayScene::name);
        eng::Object::FindObjectOfType<Autopilot>()->setEnabled(true);
        auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
        if (dressed) {
            if (state.range(1)) SpectatorCamera::attach(engine.activeScene(), "follow");
        } else {
            for (eng::GameObject* level : gpm->lm->levels)
                if (eng::Transform* props = level->transform().Find("Props")) eng::Object::Destroy(&props->gameObject());
        }
        engine.step(1.0 / 60);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) engine.step(1.0 / 60);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kFrames);
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace

BENCHMARK(BM_RaceFrames)->ArgNames({"dressed", "camera"})->Args({1, 1})->Args({1, 0})->Args({0, 0})->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK_MAIN();

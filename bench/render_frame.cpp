// The race of level 8 (mode 1) drawn in a 1280x720 window as fast as it goes (fixed step, no vsync, the GPU
// waited for each frame), the same way `mudsnow race ... --profile-frames N` draws it: each iteration is
// one whole profiled run of 300 frames on a fresh engine, at the render scale of the argument (percent of
// the window the 3D scene is drawn at; 0: the default for this machine's driver). The counters are the
// profile's figures per frame: fps, the render submission's wall time and its CPU time on this thread
// (with its parts inside the driver's calls and ours),
// the wait for the GPU (with llvmpipe: the rasteriser threads finishing), triangles and draw calls, and
// the seconds from opening the window to the first frame shown.
//
// Runs under SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise. With llvmpipe the figures
// follow the machine's load: compare builds side by side, and set LP_NUM_THREADS=2 for a 2-core machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/RaceRunner.hpp"
#include "app/desktop/DesktopRunner.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "state/GameConstants.hpp"

namespace {

constexpr int kFrames = 300;

void freshDataFolder() {
    std::string p = (std::filesystem::temp_directory_path() / "mudsnow-renderbench-XXXXXX").string();
    if (!mkdtemp(p.data())) std::abort();
    setenv("MUDSNOW_DATA_DIR", p.c_str(), 1);
    eng::PlayerPrefs::close();
    GameConstants::resetToInitial();
}

void BM_RaceFramesInAWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    DesktopRunner::Profile sum;
    int runs = 0;
    for (auto _ : state) {
        freshDataFolder();
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        DesktopRunner::Options o;
        o.width = 1280;
        o.height = 720;
        o.fixedStep = true;
        o.profileFrames = kFrames;
        o.renderScale = static_cast<int>(state.range(0));
        o.startedAt = std::chrono::steady_clock::now();
        DesktopRunner window(engine, o);
        std::string error;
        if (!window.open(error)) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        RaceRunner::Options ro{1, 8, 1, 1, 1, true};
        ro.pace = [&window](double& dt) { return window.pace(dt); };
        ro.shown = [&window] { window.shown(); };
        RaceRunner runner(engine, ro);
        runner.run([](const std::string&) {});
        const DesktopRunner::Profile& p = window.profile();
        if (p.frames != kFrames) {
            state.SkipWithError("the race ended before the profiled frames were drawn");
            return;
        }
        sum.fps += p.fps;
        sum.submitMs += p.submitMs;
        sum.submitCpuMs += p.submitCpuMs;
        sum.submitDriverMs += p.submitDriverMs;
        sum.submitOwnMs += p.submitOwnMs;
        sum.gpuWaitMs += p.gpuWaitMs;
        sum.gameMs += p.gameMs;
        sum.triangles += p.triangles;
        sum.drawCalls += p.drawCalls;
        sum.firstFrameSeconds += p.firstFrameSeconds;
        ++runs;
        eng::Application::headless = true;
    }
    const double k = runs ? 1.0 / runs : 0;
    state.counters["fps"] = sum.fps * k;
    state.counters["submitMs"] = sum.submitMs * k;
    state.counters["submitCpuMs"] = sum.submitCpuMs * k;
    state.counters["submitDriverMs"] = sum.submitDriverMs * k;
    state.counters["submitOwnMs"] = sum.submitOwnMs * k;
    state.counters["gpuWaitMs"] = sum.gpuWaitMs * k;
    state.counters["gameMs"] = sum.gameMs * k;
    state.counters["triangles"] = sum.triangles * k;
    state.counters["drawCalls"] = sum.drawCalls * k;
    state.counters["firstFrameS"] = sum.firstFrameSeconds * k;
}
BENCHMARK(BM_RaceFramesInAWindow)->ArgName("renderScale")->Arg(0)->Arg(100)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

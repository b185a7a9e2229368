// The race scene's screen UI per frame, after 5 s of a race on a 1280x720 screen:
// - layout and hit testing when nothing changed (the layout is kept; each frame only checks it), and once
//   a bar's scale changes every frame, as the boost bar does while riding (the layout is worked out again);
// - drawing the HUD: building ImGui's draw lists alone (our share of the frame), then also handing them
//   to OpenGL (SDL's offscreen driver over Mesa), without and with waiting for the GPU (with llvmpipe the
//   GPU's work is CPU time of the driver's threads), with the HUD still and with the boost bar moving
//   (new vertices to upload every frame). The counters give the draw calls of a frame and the uploads
//   per frame.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/render/UiRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiDriver.hpp"
#include "platform/ui/UiLayout.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

using namespace eng;

namespace {

struct Race {
    Engine engine;
    Race() {
        static std::string dir = [] {
            std::string p = (std::filesystem::temp_directory_path() / "mudsnow-uibench-XXXXXX").string();
            return std::string(mkdtemp(p.data()));
        }();
        setenv("MUDSNOW_DATA_DIR", dir.c_str(), 1);
        PlayerPrefs::close();
        GameConstants::resetToInitial();
        GameScenes::registerAll(engine);
        Screen::width = 1280;
        Screen::height = 720;
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 3;
        engine.loadSceneNow(GamePlayScene::name);
        engine.run(5.0);
    }
};

void BM_RaceUiLayoutAndHitTestUnchanged(benchmark::State& state) {
    Race race;
    UiLayout& layout = UiLayout::get();
    Vector2 throttle = UiDriver::rectOf("Throttle").center();
    auto before = layout.rebuilds();
    std::size_t n = 0;
    for (auto _ : state) {
        n += layout.widgets().size();
        benchmark::DoNotOptimize(layout.hitTest(throttle));
    }
    state.counters["widgets"] = static_cast<double>(layout.widgets().size());
    state.counters["rebuilds"] = static_cast<double>(layout.rebuilds() - before);
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_RaceUiLayoutAndHitTestUnchanged)->Unit(benchmark::kMicrosecond);

void BM_RaceUiLayoutAndHitTestBarMoving(benchmark::State& state) {
    Race race;
    UiLayout& layout = UiLayout::get();
    Vector2 throttle = UiDriver::rectOf("Throttle").center();
    Transform& bar = GameObject::Find("Boost Bar")->transform();
    float f = 0;
    for (auto _ : state) {
        f = f > 0.99f ? 0.0f : f + 0.01f;
        bar.setLocalScale({f, 1, 1});
        benchmark::DoNotOptimize(layout.widgets().size());
        benchmark::DoNotOptimize(layout.hitTest(throttle));
    }
}
BENCHMARK(BM_RaceUiLayoutAndHitTestBarMoving)->Unit(benchmark::kMicrosecond);

struct Gpu {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Gpu() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("ui", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) SDL_GL_MakeCurrent(window, context);
    }
    ~Gpu() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void drawHud(benchmark::State& state, bool finish, bool riding) {
    Gpu gpu;
    if (!gpu.context) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    Race race;
    UiRenderer ui;
    Transform& bar = GameObject::Find("Boost Bar")->transform();
    glViewport(0, 0, 1280, 720);
    auto before = ui.uploads();
    float f = 0;
    for (auto _ : state) {
        if (riding) {  // the boost bar moves every frame, as it does while riding: new vertices each frame
            f = f > 0.99f ? 0.0f : f + 0.01f;
            bar.setLocalScale({f, 1, 1});
        }
        glClear(GL_COLOR_BUFFER_BIT);
        ui.drawCanvases(1280, 720);
        if (finish) glFinish();
    }
    state.counters["widgets"] = static_cast<double>(UiLayout::get().widgets().size());
    state.counters["drawCalls"] = ui.canvasDrawCalls();
    state.counters["uploads"] =
        benchmark::Counter(static_cast<double>(ui.uploads() - before), benchmark::Counter::kAvgIterations);
}

void BM_HudDrawLists(benchmark::State& state) {
    Gpu gpu;
    if (!gpu.context) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    Race race;
    UiRenderer ui;
    int vertices = 0;
    for (auto _ : state) vertices = ui.buildCanvases(1280, 720);
    state.counters["vertices"] = vertices;
}

void BM_HudDrawSubmit(benchmark::State& state) { drawHud(state, false, false); }
void BM_HudDrawAndWait(benchmark::State& state) { drawHud(state, true, false); }
void BM_HudDrawSubmitRiding(benchmark::State& state) { drawHud(state, false, true); }
void BM_HudDrawAndWaitRiding(benchmark::State& state) { drawHud(state, true, true); }
BENCHMARK(BM_HudDrawLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudDrawSubmit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudDrawAndWait)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudDrawSubmitRiding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudDrawAndWaitRiding)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

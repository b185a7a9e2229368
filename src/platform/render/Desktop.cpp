/*
 * Runs one engine in a desktop window. open() builds the window first, because the renderer and
 * the overlay need its GL context, and sets render() as the engine's render hook once all it uses
 * exists. A frame then goes through pumpEvents(), the engine's step, which draws through the hook,
 * and present(). render() leaves its timings in members and sets rendered_; present() copies them
 * into times_ and clears the flag, so a frame without drawing reports no drawing time.
 */
#include "platform/render/Desktop.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <ctime>

#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Paths.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/render/AudioOutput.hpp"
#include "platform/render/DevOverlay.hpp"
#include "platform/render/UiRenderer.hpp"

namespace eng {

namespace {
double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

std::unique_ptr<Desktop> Desktop::open(Engine& engine, const Options& o, std::string& error) {
    WindowOptions wo;
    // The stored size is trusted only within sane bounds: a damaged value must not open a 1-pixel window.
    auto stored = [](const char* key, int fallback, int least) {
        int v = PlayerPrefs::GetInt(key, fallback);
        // An out-of-range value is replaced, not clamped: a stored width of 100 gives 1280, not
        // 320.
        return v >= least && v <= 16384 ? v : fallback;
    };
    wo.width = o.width.value_or(stored(WindowPrefs::width, 1280, 320));
    wo.height = o.height.value_or(stored(WindowPrefs::height, 720, 200));
    wo.fullscreen = o.fullscreen.value_or(PlayerPrefs::GetInt(WindowPrefs::fullscreen, 0) == 1);
    wo.vsync = o.vsync;
    // The constructor is private, so make_unique cannot call it. Each early return below runs the
    // destructor while most members are still null.
    std::unique_ptr<Desktop> d(new Desktop(engine));
    d->window_ = Window::open(wo, error);
    if (!d->window_) return nullptr;
    try {
        RenderLook look = RenderLook::load();
        const float byDriver = d->window_->softwareRenderer() ? look.softwareRenderScale : look.renderScale;
        // Whole percent, the unit of the option and the stored value: 0.75 becomes 75 and is
        // divided back below.
        const int fallback = static_cast<int>(std::lround(byDriver * 100));
        d->renderer_ = std::make_unique<Renderer>(std::move(look));
        d->renderer_->renderScale =
            static_cast<float>(o.renderScale.value_or(stored(WindowPrefs::renderScale, fallback, 25))) / 100.0f;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    d->overlay_ = std::make_unique<DevOverlay>(*d->window_);
    // Sound never stops the game: with no device it plays on SDL's dummy driver, silently.
    d->audio_ = std::make_unique<AudioOutput>();
    // The screen UI over the 3D scene: the canvases' widgets, then the adverts on screen above them.
    d->ui_ = std::make_unique<UiRenderer>();
    // The raw pointer stays valid: the Desktop lives on the heap, and handing `d` to the caller
    // moves only the pointer to it. The destructor drops the layers before the objects they draw
    // with.
    d->layers_.add(ScreenLayers::kCanvases, "ui", [raw = d.get()](const ScreenFrame& f) {
        raw->ui_->drawCanvases(f.width, f.height);
    });
    d->layers_.add(ScreenLayers::kAdverts, "adverts", [raw = d.get()](const ScreenFrame& f) {
        raw->ui_->drawAdverts(f.width, f.height);
    });
    d->finish_ = o.finishEachFrame;
    // A scale given in the options counts as chosen too, so the next storePreferences() writes it.
    d->renderScaleChosen_ = o.renderScale.has_value() || PlayerPrefs::HasKey(WindowPrefs::renderScale);
    engine.audioVolume = std::clamp(PlayerPrefs::GetInt(WindowPrefs::volume, 100), 0, 100) / 100.0f;
    Application::headless = false;
    Screen::width = d->window_->width();
    Screen::height = d->window_->height();
    // This layer runs inside render(), before present() fills times_, so the times on screen are
    // the previous frame's while stats_ belongs to this one.
    d->layers_.add(ScreenLayers::kDeveloper, "developer overlay", [raw = d.get()](const ScreenFrame&) {
        raw->overlay_->draw(raw->engine_, raw->times_, raw->stats_, raw->renderer_->lastView());
    });
    engine.setRenderHook([raw = d.get()] { raw->render(); });
    d->frameStart_ = std::chrono::steady_clock::now();
    return d;
}

Desktop::Desktop(Engine& engine) : engine_(engine) {}

Desktop::~Desktop() {
    // The order matters. The hook goes first, so the engine cannot call into a dying Desktop, then
    // the layers, whose callbacks use ui_ and overlay_. The overlay shuts down its GL backend and
    // so needs the window's context: window_ is declared before the other owners and is therefore
    // destroyed after them.
    engine_.setRenderHook(nullptr);
    layers_ = ScreenLayers{};
    ui_.reset();
    audio_.reset();
    overlay_.reset();
    renderer_.reset();
}

bool Desktop::overlayShown() const { return overlay_->shown(); }
void Desktop::showOverlay(bool on) { overlay_->show(on); }

void Desktop::storePreferences() {
    PlayerPrefs::SetInt(WindowPrefs::width, window_->windowedWidth());
    PlayerPrefs::SetInt(WindowPrefs::height, window_->windowedHeight());
    PlayerPrefs::SetInt(WindowPrefs::fullscreen, window_->fullscreen() ? 1 : 0);
    PlayerPrefs::SetInt(WindowPrefs::volume, static_cast<int>(std::lround(engine_.audioVolume * 100)));
    if (renderScaleChosen_)
        PlayerPrefs::SetInt(WindowPrefs::renderScale, static_cast<int>(std::lround(renderer_->renderScale * 100)));
    PlayerPrefs::Save();
}

std::filesystem::path Desktop::screenshotPath() {
    std::time_t now = std::time(nullptr);
    char name[64];
    std::strftime(name, sizeof name, "mudsnow-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return Paths::dataDir() / "screenshots" / name;
}

// There is one slot: a second request before the next saved frame replaces the first.
void Desktop::screenshotNext(std::filesystem::path file) { pendingShot_ = std::move(file); }

bool Desktop::pumpEvents() {
    PointerSpace space = window_->pointerSpace();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            closed_ = true;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window_->resized();
                // The pointer mapping was read before the resize; later events in this same queue
                // need the new one.
                space = window_->pointerSpace();
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.releaseAll();
            continue;
        }
        // Repeats are left out, so holding F11 switches fullscreen once. `continue` inside the
        // switch goes on with the event loop, so these key presses reach neither the overlay nor
        // the game.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            switch (e.key.keysym.sym) {
                case SDLK_F11:
                    window_->setFullscreen(!window_->fullscreen());
                    storePreferences();
                    continue;
                case SDLK_F12:
                    screenshotNext(screenshotPath());
                    continue;
                case SDLK_F1:
                    overlay_->show(!overlay_->shown());
                    continue;
                default:
                    break;
            }
        }
        if (overlay_->handle(e)) continue;
        input_.handle(e, space);
    }
    input_.apply();
    Screen::width = window_->width();
    Screen::height = window_->height();
    return !closed_;
}

void Desktop::render() {
    const auto t0 = std::chrono::steady_clock::now();
    DriverTime::Stretch stretch;
    const int w = window_->width(), h = window_->height();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_ = renderer_->draw(engine_, w, h);
    lastScene_ = DriverTime::finer(stretch.lap(), {stats_.collect, stats_.shadow, stats_.world, stats_.effects,
                                                    stats_.scale});
    // The layers are flat pictures painted over one another in order, so depth and face tests must
    // not reject them. Blending mixes by alpha: at 0.25 a pixel is a quarter layer and three
    // quarters what was there.
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    layers_.drawAll({w, h});
    glDisable(GL_BLEND);
    lastSubmit_ = msSince(t0);
    lastLayers_ = stretch.lap();
    // Sound is not drawing: it is brought up to date after the submission, on its own clock.
    audio_->update();
    lastAudio_ = stretch.lap().cpuMs;
    rendered_ = true;
}

Pixels Desktop::capture() const { return Screenshot::read(window_->width(), window_->height()); }

void Desktop::present() {
    const auto t0 = std::chrono::steady_clock::now();
    // A request made while nothing was drawn waits for a drawn frame. The picture must be read
    // before the swap, after which the back buffer's contents are undefined. The slot is emptied
    // before saving, so a failed save is not tried again every frame.
    if (pendingShot_ && rendered_) {
        std::string error;
        std::filesystem::path file = *pendingShot_;
        pendingShot_.reset();
        if (Screenshot::save(capture(), file, error)) {
            if (say) say("screenshot saved to " + file.string());
        } else {
            Debug::LogError(error);
            if (say) say(error);
        }
    }
    const auto swap0 = std::chrono::steady_clock::now();
    if (finish_) {
        DriverTime::Scope driver;
        glFinish();
    }
    window_->swap();
    const double wait = msSince(swap0);
    const double total = msSince(frameStart_);
    times_.totalMs = total;
    times_.submitMs = rendered_ ? lastSubmit_ : 0;
    times_.scene = rendered_ ? lastScene_ : CpuSplit{};
    times_.layers = rendered_ ? lastLayers_ : CpuSplit{};
    times_.submitCpu = times_.scene;
    times_.submitCpu += times_.layers;
    times_.audioCpuMs = rendered_ ? lastAudio_ : 0;
    times_.gpuWaitMs = wait;
    // What is left of the frame: with a total of 16 ms, 4 submitting, 5 waiting and no screenshot,
    // 7 ms. Time spent saving a screenshot is taken out, but the sound update is not, so it counts
    // here.
    times_.gameMs = std::max(0.0, total - times_.submitMs - wait - (swap0 - t0).count() / 1e6);
    rendered_ = false;
    frameStart_ = std::chrono::steady_clock::now();
}

}  // namespace eng

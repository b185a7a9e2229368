/*
 * Drives an engine through a desktop window, one frame at a time. A frame is three steps in fixed
 * order: pace() takes the events and picks the frame's length, the engine steps by it, and shown()
 * captures, presents and measures the picture. Either the caller makes these calls itself or
 * drive() loops over them. The window must have been opened successfully first, since both halves
 * use it unchecked. Reaching a limit only sets a flag in shown(), which the next pace() turns into
 * a stop.
 */
#include "app/desktop/DesktopRunner.hpp"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/Desktop.hpp"
#include "replay/ReplayFile.hpp"

namespace {
constexpr double kLongestFrame = 0.1;  // s: a stall longer than this is played as this much game time
}

DesktopRunner::Options DesktopRunner::Options::from(const CommandLine& cl) {
    Options o;
    // Without an explicit size the zeros stay, and open() then leaves the desktop's own choice in
    // place.
    if (cl.sizeGiven) {
        o.width = cl.width;
        o.height = cl.height;
    }
    o.fullscreen = cl.fullscreen;
    // Profiling forces the fixed step, so the game time played does not depend on how fast the
    // frames are drawn.
    o.fixedStep = cl.fixedStep || cl.profileFrames > 0;
    o.screenshots = cl.screenshots;
    o.quitAfter = cl.quitAfter;
    o.profileFrames = cl.profileFrames;
    o.renderScale = cl.renderScale;
    return o;
}

std::string DesktopRunner::Profile::line() const {
    char s[420];
    std::snprintf(s, sizeof s,
                  "profile: %d frames at %dx%d, %.1f fps average; per frame: game %.2f ms, render submission %.2f ms "
                  "(CPU %.2f ms: driver %.2f, own %.2f), GPU wait %.2f ms; %.0f triangles, %.0f draw calls; first "
                  "frame %.2f s after start",
                  frames, width, height, fps, gameMs, submitMs, submitCpuMs, submitDriverMs, submitOwnMs, gpuWaitMs,
                  triangles, drawCalls, firstFrameSeconds);
    return s;
}

std::string DesktopRunner::Profile::json() const {
    nlohmann::json j{{"frames", frames},
                     {"width", width},
                     {"height", height},
                     {"fps", fps},
                     {"gameMs", gameMs},
                     {"submitMs", submitMs},
                     {"submitCpuMs", submitCpuMs},
                     {"submitDriverMs", submitDriverMs},
                     {"submitOwnMs", submitOwnMs},
                     {"gpuWaitMs", gpuWaitMs},
                     {"triangles", triangles},
                     {"drawCalls", drawCalls},
                     {"firstFrameSeconds", firstFrameSeconds}};
    return j.dump();
}

DesktopRunner::DesktopRunner(eng::Engine& engine, Options options) : engine_(engine), options_(std::move(options)) {
    taken_.assign(options_.screenshots.size(), false);
}

DesktopRunner::~DesktopRunner() {
    // The pointer is null when open() failed or was never called, and then there is nothing to
    // store.
    if (desktop_) desktop_->storePreferences();
}

bool DesktopRunner::open(std::string& error) {
    eng::Desktop::Options o;
    if (options_.width > 0) {
        o.width = options_.width;
        o.height = options_.height;
    }
    // This can only switch fullscreen on; a false option leaves the desktop's default as it is.
    if (options_.fullscreen) o.fullscreen = true;
    if (options_.renderScale > 0) o.renderScale = options_.renderScale;
    // Profiling draws as fast as it can and waits for each frame, so the split is the frame's own.
    o.vsync = options_.profileFrames == 0;
    o.finishEachFrame = options_.profileFrames > 0;
    desktop_ = eng::Desktop::open(engine_, o, error);
    if (!desktop_) return false;
    // The callback looks up `say` at each call, so the owner may set or replace it after opening.
    // It holds `this`, so the runner must stay at its address while the window lives.
    desktop_->say = [this](const std::string& line) {
        if (say) say(line);
    };
    return true;
}

void DesktopRunner::takeScreenshots() {
    for (std::size_t i = 0; i < options_.screenshots.size(); ++i) {
        // The small tolerance absorbs rounding in the summed frame times: a shot due at 2 s is
        // still taken when the clock reads a hair under 2.
        if (taken_[i] || engine_.clock().time + 1e-9 < options_.screenshots[i].at) continue;
        // Marked before saving, so a shot that fails is reported once and not tried again on every
        // later frame.
        taken_[i] = true;
        std::string error;
        if (eng::Screenshot::save(desktop_->capture(), options_.screenshots[i].file, error)) {
            if (say) say("screenshot saved to " + options_.screenshots[i].file);
        } else if (say) {
            say(error);
        }
    }
}

bool DesktopRunner::pace(double& dt) {
    using clock = std::chrono::steady_clock;
    if (done_ || closed_ || engine_.quitting()) return false;
    if (!desktop_->pumpEvents()) {
        closed_ = true;
        if (say) say("window closed: quitting");
        eng::Application::Quit();
        return false;
    }
    const auto now = options_.now ? options_.now() : clock::now();
    if (!options_.fixedStep) {
        // The first frame has no earlier reading to subtract, so it gets the fixed length. Later a
        // 0.5 s stall is played as about 0.1 s, and the other 0.4 s is dropped, because last_
        // moves on to the present reading.
        dt = started_ ? std::clamp(std::chrono::duration<double>(now - last_).count(), 1e-4, kLongestFrame)
                      : HeadlessRunner::kFrame;
        // In whole grains: a player cannot tell, and the race's recording stays small and sums exactly.
        dt = std::max(1.0, std::round(dt / ReplayFile::kFrameGrain)) * ReplayFile::kFrameGrain;
    } else {
        dt = HeadlessRunner::kFrame;
    }
    last_ = now;
    started_ = true;
    // Restarted until one frame has been counted, so the wall time runs from the first profiled
    // frame's pace(). It uses the steady clock even when options_.now is set, because shown()
    // reads the end from that same clock.
    if (options_.profileFrames > 0 && profiled_ == 0) profileStart_ = clock::now();
    return true;
}

void DesktopRunner::shown() {
    using clock = std::chrono::steady_clock;
    takeScreenshots();
    desktop_->present();
    // The hook runs before the count goes up, so the first frame is number 0.
    if (afterFrame) afterFrame(frame_);
    ++frame_;
    if (!shownFirst_) {
        shownFirst_ = true;
        profile_.firstFrameSeconds = std::chrono::duration<double>(clock::now() - options_.startedAt).count();
    }
    if (options_.profileFrames > 0) {
        const eng::FrameTimes& t = desktop_->times();
        const eng::RenderStats& s = desktop_->stats();
        // The slots follow the order of these additions, not that of Profile's fields; the
        // averages below must read them by the same indexes.
        sums_[0] += t.gameMs;
        sums_[1] += t.submitMs;
        sums_[2] += t.gpuWaitMs;
        sums_[3] += s.triangles;
        sums_[4] += s.drawCalls;
        sums_[5] += t.submitCpu.cpuMs;
        sums_[6] += t.submitCpu.driverMs;
        sums_[7] += t.submitCpu.ownMs;
        if (std::getenv("MUDSNOW_RENDER_TRACE")) {
            // Each step's CPU time as driver+own.
            auto split = [](const eng::CpuSplit& c) {
                char b[48];
                std::snprintf(b, sizeof b, "%.2f+%.2f", c.driverMs, c.ownMs);
                return std::string(b);
            };
            std::fprintf(stderr,
                         "CPU driver+own: collect %s shadow %s world %s effects %s scale %s layers %s | audio %.2f | "
                         "submit %.2f (CPU %.2f: driver %.2f own %.2f) wait %.2f\n",
                         split(s.collect).c_str(), split(s.shadow).c_str(), split(s.world).c_str(),
                         split(s.effects).c_str(), split(s.scale).c_str(), split(t.layers).c_str(), t.audioCpuMs,
                         t.submitMs, t.submitCpu.cpuMs, t.submitCpu.driverMs, t.submitCpu.ownMs, t.gpuWaitMs);
        }
        // The averages are filled in only when the last requested frame is drawn, so a run cut
        // short leaves profile_.frames at 0. With 120 frames in 2 s of wall time, fps is 60 and
        // each sum is divided by 120.
        if (++profiled_ >= options_.profileFrames) {
            const double wall = std::chrono::duration<double>(clock::now() - profileStart_).count();
            const double k = 1.0 / profiled_;
            profile_.frames = profiled_;
            profile_.width = desktop_->window().width();
            profile_.height = desktop_->window().height();
            profile_.fps = wall > 0 ? profiled_ / wall : 0;
            profile_.gameMs = sums_[0] * k;
            profile_.submitMs = sums_[1] * k;
            profile_.gpuWaitMs = sums_[2] * k;
            profile_.triangles = sums_[3] * k;
            profile_.drawCalls = sums_[4] * k;
            profile_.submitCpuMs = sums_[5] * k;
            profile_.submitDriverMs = sums_[6] * k;
            profile_.submitOwnMs = sums_[7] * k;
            done_ = true;
        }
    }
    // Zero means no time limit. The frame that reaches the limit has already been shown in full.
    if (options_.quitAfter > 0 && engine_.clock().time + 1e-9 >= options_.quitAfter) done_ = true;
}

void DesktopRunner::drive(double seconds) {
    // The same whole number of frames as the headless runner, when the step is fixed.
    const long frames = std::lround(seconds / HeadlessRunner::kFrame);
    const double until = engine_.clock().unscaledTime + seconds;
    // A fixed step counts frames, so 2 s is exactly 120 of them whatever the rounding of the
    // clock; otherwise the engine's unscaled clock decides, and the last frame may overshoot
    // `seconds`.
    for (long n = 0; options_.fixedStep ? n < frames : engine_.clock().unscaledTime < until; ++n) {
        double dt = HeadlessRunner::kFrame;
        // A refusal comes before the step, so no frame is simulated without being shown.
        if (!pace(dt)) break;
        engine_.step(dt);
        shown();
    }
}

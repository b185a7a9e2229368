/*
 * Carries out the services' queued work from one frame-start hook: report, post and putOnScreen
 * only store work, and pump acts on it later. Ending an advert comes before raising reports, so
 * what a closing advert reports with no delay still goes out in the same frame start. One
 * non-recursive mutex guards the shared state; callbacks are taken out under it and called after
 * its release, because they may come back in through report or settings. Methods that need the
 * time read now() before locking, since now() takes the same mutex.
 */
#include "platform/sdk/SdkRuntime.hpp"

#include <algorithm>
#include <exception>

#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/sdk/AdOverlay.hpp"
#include "platform/sdk/PrimaryNetwork.hpp"
#include "platform/sdk/SecondaryNetwork.hpp"
#include "platform/ui/EventSystem.hpp"

// Determinism: every report has a due time on the services' clock and a sequence number; a frame start
// raises the due ones in (time, sequence) order and waits for each one handed to the worker, so the same
// inputs and seed give the same reports in the same frames on every run. Reports scheduled while a frame
// start is raising them wait for the next frame start, so a report can never chain itself forever.

namespace eng {

namespace {
// Logs whatever f throws and goes on, so one failing callback doesn't stop the others waiting in
// the same frame start.
void guarded(const std::function<void()>& f, const char* what) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(what) + ": " + e.what());
    } catch (...) {
        Debug::LogError(std::string(what) + ": unknown error");
    }
}
}  // namespace

SdkRuntime::SdkRuntime(Scene&) : engine_(Engine::current()), settings_(SdkSettings::load()) {
    random_.InitState(static_cast<std::uint64_t>(settings_.seed));
    clock_ = [this] { return engine_.clock().unscaledTime; };
    primary_ = std::make_unique<PrimaryNetwork>(*this);
    secondary_ = std::make_unique<SecondaryNetwork>(*this);
    hook_ = engine_.addFrameStartHook([this] { pump(); });
    // Adverts lie over every canvas: they are asked about a press before any widget.
    engine_.service<EventSystem>().addCover("adverts", [this](Vector2 point, bool down) {
        return AdOverlay::press(*this, point, down, eng::Screen::width, eng::Screen::height);
    });
}

// Both registrations capture this, so they go before the members are destroyed; a hook left behind
// would pump a freed runtime.
SdkRuntime::~SdkRuntime() {
    engine_.removeFrameStartHook(hook_);
    engine_.service<EventSystem>().removeCover("adverts");
}

SdkRuntime& SdkRuntime::get() { return Engine::current().persistentScene().system<SdkRuntime>(); }

void SdkRuntime::configure(SdkSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
    random_.InitState(static_cast<std::uint64_t>(settings_.seed));
}

SdkSettings SdkRuntime::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void SdkRuntime::setClock(std::function<double()> clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

double SdkRuntime::now() const {
    std::function<double()> clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
    }
    return clock();
}

bool SdkRuntime::chance(double p) {
    std::lock_guard lock(mutex_);
    // Drawn before p is looked at, so changing a rate doesn't shift the later draws. With p = 0.25
    // a draw of 0.1 succeeds and 0.25 fails; p = 1 succeeds whatever is drawn.
    float draw = random_.value();
    return p >= 1.0 || draw < p;
}

void SdkRuntime::report(double delay, bool onWorker, std::function<void()> fire) {
    double due = now() + std::max(0.0, delay);
    std::lock_guard lock(mutex_);
    pending_.push_back({due, ++seq_, onWorker, std::move(fire)});
}

void SdkRuntime::post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

void SdkRuntime::pump() {
    runActions();
    endShowIfDue();
    raiseDue();
}

void SdkRuntime::runActions() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(mutex_);
        actions.swap(actions_);
    }
    // Actions posted by these run at the next frame start.
    for (auto& a : actions) guarded(a, "main-thread action failed");
}

void SdkRuntime::endShowIfDue() {
    double t = now();
    std::optional<Screen> ended;
    {
        std::lock_guard lock(mutex_);
        if (!screen_ || t < screen_->end) return;
        // Moving from an optional leaves it engaged, so the reset is what frees the screen. Doing
        // it before onEnd runs lets that callback put up the next advert.
        ended = std::move(screen_);
        screen_.reset();
    }
    if (ended->showing.onEnd) guarded([&] { ended->showing.onEnd(ended->completes); }, "ad close failed");
}

void SdkRuntime::raiseDue() {
    const double t = now();
    std::uint64_t limit = 0;
    {
        std::lock_guard lock(mutex_);
        limit = seq_;
    }
    for (;;) {
        Pending next;
        {
            std::lock_guard lock(mutex_);
            // The search starts afresh for each report, since a callback may add to pending_ and
            // invalidate iterators. Entries due at 2.0 with numbers 5 and 3, and one due at 1.5
            // with number 6, go out as 6, 3, 5.
            auto best = pending_.end();
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if (it->seq <= limit && it->due <= t &&
                    (best == pending_.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq)))
                    best = it;
            if (best == pending_.end()) return;
            next = std::move(*best);
            pending_.erase(best);
        }
        if (next.onWorker)
            worker_.run(std::move(next.fire));
        else
            guarded(next.fire, "ad network report failed");
    }
}

std::optional<SdkRuntime::ShownAd> SdkRuntime::onScreen() const {
    double t = now();
    std::lock_guard lock(mutex_);
    if (!screen_) return std::nullopt;
    ShownAd ad = screen_->showing.ad;
    // An advert can be past its end until the next frame start removes it, so the time left is
    // held at 0.
    ad.timeLeft = std::max(0.0, screen_->end - t);
    return ad;
}

bool SdkRuntime::screenBusy() const {
    std::lock_guard lock(mutex_);
    return screen_.has_value();
}

bool SdkRuntime::putOnScreen(Showing showing) {
    double t = now();
    std::lock_guard lock(mutex_);
    if (screen_) return false;
    Screen s;
    s.start = t;
    s.completes = showing.watches;
    // Begun at 10 with length 5, an advert that is watched ends at 15; with watches false and
    // quitAfter 2 it ends at 12. A quitAfter of 8 is cut to 5, yet the advert still counts as not
    // completed.
    s.end = t + (showing.watches ? showing.length : std::min(showing.quitAfter, showing.length));
    s.showing = std::move(showing);
    screen_ = std::move(s);
    return true;
}

void SdkRuntime::closeAd() {
    double t = now();
    std::lock_guard lock(mutex_);
    if (!screen_) return;
    // Only the end is moved; the next frame start calls onEnd. Closing at 12 an advert of length 5
    // begun at 10 clears completes, while closing at 15, before that frame start has come, leaves
    // it as it was.
    screen_->completes = screen_->completes && t >= screen_->start + screen_->showing.length;
    screen_->end = std::min(screen_->end, t);
}

void SdkRuntime::clickAd() {
    std::function<void()> click;
    {
        std::lock_guard lock(mutex_);
        if (screen_) click = screen_->showing.onClick;
    }
    if (click) click();
}

void SdkRuntime::recordRequest(std::string network, std::string kind, std::string id, bool empty) {
    double t = now();
    std::lock_guard lock(mutex_);
    requests_.push_back({std::move(network), std::move(kind), std::move(id), t, empty});
}

std::vector<SdkRuntime::Request> SdkRuntime::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void SdkRuntime::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void SdkRuntime::addBanner(std::function<std::optional<BannerInfo>()> info) {
    std::lock_guard lock(mutex_);
    banners_.push_back(std::move(info));
}

std::vector<SdkRuntime::BannerInfo> SdkRuntime::banners() const {
    std::vector<std::function<std::optional<BannerInfo>()>> infos;
    {
        std::lock_guard lock(mutex_);
        infos = banners_;
    }
    // The readers run on copies, without the mutex; one that returns nothing is left out of the
    // result.
    std::vector<BannerInfo> out;
    for (auto& f : infos)
        if (auto b = f()) out.push_back(std::move(*b));
    return out;
}

}  // namespace eng

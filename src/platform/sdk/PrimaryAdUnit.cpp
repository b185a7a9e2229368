/*
 * Takes one simulated ad object through loading, showing and closing. load() draws the outcome and
 * schedules finishLoad(); show() gives the runtime a Showing whose end calls finishShow();
 * listeners hear of both through the event members. mutex_ guards the state, the load number and
 * the two flags, and is released before an event is raised, so a handler may call back into the
 * unit. Scheduled callbacks hold a shared_ptr, which keeps the unit alive until they have run.
 */
#include "platform/sdk/PrimaryAdUnit.hpp"

#include <algorithm>

#include "platform/sdk/PrimaryNetwork.hpp"

namespace eng {

std::shared_ptr<PrimaryAdUnit> PrimaryAdUnit::make(Kind kind, std::string unitId, AdSize size, AdPosition position) {
    auto unit = std::make_shared<PrimaryAdUnit>(kind, std::move(unitId), size, position);
    if (kind == Kind::Banner) {
        // The runtime's callback holds the unit weakly, so being registered does not keep a banner
        // alive; once it is freed the callback returns nothing. This can't move to the
        // constructor, where no shared_ptr owns the object yet.
        std::weak_ptr<PrimaryAdUnit> weak = unit;
        unit->runtime_.addBanner([weak]() -> std::optional<SdkRuntime::BannerInfo> {
            auto u = weak.lock();
            return u ? u->bannerInfo() : std::nullopt;
        });
    }
    return unit;
}

PrimaryAdUnit::PrimaryAdUnit(Kind kind, std::string unitId, AdSize size, AdPosition position)
    : runtime_(SdkRuntime::get()), kind_(kind), unitId_(std::move(unitId)), size_(size), position_(position) {}

const char* PrimaryAdUnit::kindName() const {
    switch (kind_) {
        case Kind::Interstitial: return "interstitial";
        case Kind::Rewarded: return "rewarded";
        case Kind::Banner: return "banner";
    }
    return "";
}

// The destroyed flag is checked when the report runs, not when it is scheduled, so a destroy() in
// between still silences it. It needs a unit owned by a shared_ptr, as make() provides.
template <class F> void PrimaryAdUnit::tell(F raise) {
    bool onWorker = runtime_.primary().behaviour().reportsOnWorker;
    runtime_.report(0, onWorker, [self = shared_from_this(), raise = std::move(raise)] {
        {
            std::lock_guard lock(self->mutex_);
            if (self->destroyed_) return;
        }
        raise(*self);
    });
}

void PrimaryAdUnit::load(const AdRequest& request) {
    // Recorded before any check, so requests to a destroyed unit or an unstarted network are
    // counted too.
    runtime_.recordRequest("primary", kindName(), unitId_, request.empty());
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
    }
    if (!runtime_.primary().initialized()) {
        // The unit's state stays as it was and no random draw is used up.
        tell([](PrimaryAdUnit& u) { u.failedToLoad.raise(AdError{AdError::Internal, "the network has not started"}); });
        return;
    }
    SdkSettings::Network b = runtime_.primary().behaviour();
    // One draw per load whatever the unit, so the seed alone decides every later draw.
    bool fills = runtime_.chance(b.fillRate) &&
                 std::find(b.noFillUnits.begin(), b.noFillUnits.end(), unitId_) == b.noFillUnits.end();
    std::uint64_t seq = 0;
    {
        std::lock_guard lock(mutex_);
        state_ = State::Loading;
        // Numbers the loads so that only the latest counts: after two quick calls the number is 2,
        // and when the first load finishes with 1 it is ignored.
        seq = ++loadSeq_;
    }
    runtime_.report(b.loadTime, b.reportsOnWorker,
                    [self = shared_from_this(), seq, fills] { self->finishLoad(seq, fills); });
}

void PrimaryAdUnit::finishLoad(std::uint64_t seq, bool fills) {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_ || seq != loadSeq_) return;  // destroyed, or a later load took over
        state_ = fills ? State::Loaded : State::Failed;
    }
    if (fills)
        loaded.raise();
    else
        failedToLoad.raise(AdError{AdError::NoFill, "no ad to show for " + unitId_});
}

bool PrimaryAdUnit::isLoaded() const {
    std::lock_guard lock(mutex_);
    return !destroyed_ && state_ == State::Loaded;
}

void PrimaryAdUnit::failShow(int code, std::string message) {
    tell([code, message = std::move(message)](PrimaryAdUnit& u) { u.failedToShow.raise(AdError{code, message}); });
}

void PrimaryAdUnit::show() {
    if (kind_ == Kind::Banner) {
        // Only the flag changes, so a banner shown before it has loaded appears once the load
        // succeeds.
        std::lock_guard lock(mutex_);
        hidden_ = false;
        return;
    }
    bool ready = false;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        ready = state_ == State::Loaded;
    }
    if (!ready) return failShow(AdError::NotReady, "the ad is not loaded");
    SdkSettings::Network b = runtime_.primary().behaviour();
    // Both draws are made before either is used, so a show takes two draws whether it fails or
    // not, and later draws keep their place in the sequence.
    bool fails = runtime_.chance(b.showFailRate);
    bool watches = runtime_.chance(b.watchToEnd);
    if (fails) {
        {
            std::lock_guard lock(mutex_);
            state_ = State::Used;  // a failed advert is spent, as on the real network
        }
        return failShow(AdError::Internal, "the ad could not be shown");
    }

    SdkRuntime::Showing showing;
    showing.ad = {"primary", kindName(), unitId_, 0};
    showing.length = b.showTime;
    showing.watches = watches;
    showing.quitAfter = b.quitTime;
    showing.onEnd = [self = shared_from_this()](bool completed) { self->finishShow(completed); };
    // When another ad holds the screen the state is still Loaded, so this advert can be shown
    // later without a new load.
    if (!runtime_.putOnScreen(std::move(showing)))
        return failShow(AdError::AlreadyShowing, "another ad is on screen");
    {
        std::lock_guard lock(mutex_);
        state_ = State::Showing;
    }
    tell([](PrimaryAdUnit& u) { u.opening.raise(); });
}

void PrimaryAdUnit::finishShow(bool completed) {
    {
        std::lock_guard lock(mutex_);
        // A used advert is no longer Loaded, so showing again needs another load(). The state
        // changes even on a destroyed unit; tell() then drops the reports.
        state_ = State::Used;
    }
    // The reward comes before the close, as the viewer sees the video end and then leaves it.
    if (kind_ == Kind::Rewarded && completed) tell([](PrimaryAdUnit& u) { u.earnedReward.raise(Reward{}); });
    // Reported however the showing ended; only the reward depends on completion.
    tell([](PrimaryAdUnit& u) { u.closed.raise(); });
}

void PrimaryAdUnit::hide() {
    std::lock_guard lock(mutex_);
    // Independent of loading: a banner hidden while it loads stays invisible when the load
    // finishes.
    hidden_ = true;
}

void PrimaryAdUnit::destroy() {
    std::lock_guard lock(mutex_);
    // Only marks the unit; its memory goes when the last shared_ptr does, which may be one held by
    // a pending report.
    destroyed_ = true;
}

std::optional<SdkRuntime::BannerInfo> PrimaryAdUnit::bannerInfo() const {
    if (kind_ != Kind::Banner) return std::nullopt;
    std::lock_guard lock(mutex_);
    SdkRuntime::BannerInfo info;
    info.id = unitId_;
    info.width = size_.width;
    info.height = size_.height;
    info.position = std::string(adPositionName(position_));
    info.loaded = state_ == State::Loaded;
    info.destroyed = destroyed_;
    // A repeated load() puts the state back to Loading, so a visible banner disappears until the
    // new load succeeds.
    info.visible = info.loaded && !hidden_ && !destroyed_;
    return info;
}

}  // namespace eng

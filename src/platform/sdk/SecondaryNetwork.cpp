/*
 * Simulates a network in which loads need a finished start-up and shows need a loaded placement.
 * load and show check these conditions and draw their chances at once, then leave the outcome to
 * the runtime, so listeners are called from a frame start and not from inside the call. mutex_
 * guards the start-up state, the metadata and the placements, and is released before a listener
 * runs, which lets the listener call load or show straight away.
 */
#include "platform/sdk/SecondaryNetwork.hpp"

#include <algorithm>

#include "platform/core/Debug.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace eng {

SdkSettings::Network SecondaryNetwork::behaviour() const { return runtime_.settings().secondary; }

// The life token is read now, so the listener must be alive at the call; when the report arrives,
// the pointer is used only if the token hasn't expired. With a null listener nothing is scheduled.
template <class L, class F> void SecondaryNetwork::tell(L* listener, double delay, F call) {
    if (!listener) return;
    auto life = listener->listenerLife();
    runtime_.report(delay, behaviour().reportsOnWorker, [listener, life, call = std::move(call)] {
        if (!life.expired()) call(*listener);
    });
}

void SecondaryNetwork::setMetaData(const MetaData& record) {
    std::lock_guard lock(mutex_);
    // Keeps one record per category. With x=1 and y=2 stored, a record holding y=3 sets y and
    // leaves x; valueAtInitialize relies on this when it stops at the first match.
    for (auto& m : meta_)
        if (m.category() == record.category()) {
            for (const auto& [k, v] : record.values()) m.Set(k, v);
            return;
        }
    meta_.push_back(record);
}

void SecondaryNetwork::initialize(const std::string& gameId, bool testMode, SecondaryInitListener* listener) {
    {
        std::lock_guard lock(mutex_);
        ++calls_;
        // A repeated call is still counted, but its listener is told nothing. After a failed
        // start-up both flags are false, so the game can try again.
        if (initializing_ || initialized_) {
            Debug::LogWarning("secondary ad network: already started; the new start-up request is ignored");
            return;
        }
        initializing_ = true;
        gameId_ = gameId;
        testMode_ = testMode;
        // A snapshot, so metadata handed over after the start-up began doesn't show in it.
        metaAtInit_ = meta_;
    }
    SdkSettings::Network b = behaviour();
    bool fails = b.initFails || gameId.empty();
    auto life = listener ? listener->listenerLife() : std::weak_ptr<const bool>();
    runtime_.report(b.initTime, b.reportsOnWorker, [this, fails, listener, life, empty = gameId.empty()] {
        {
            // The state changes before the listener is told, and even if the listener is gone, so
            // OnInitializationComplete can call load at once and pass its isInitialized check.
            std::lock_guard lock(mutex_);
            initializing_ = false;
            initialized_ = !fails;
        }
        if (!listener || life.expired()) return;
        if (!fails)
            listener->OnInitializationComplete();
        else if (empty)
            listener->OnInitializationFailed(SecondaryInitError::InvalidArgument, "the game id is empty");
        else
            listener->OnInitializationFailed(SecondaryInitError::Internal, "the network could not start");
    });
}

bool SecondaryNetwork::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void SecondaryNetwork::load(const std::string& placementId, SecondaryLoadListener* listener) {
    SdkSettings s = runtime_.settings();
    std::string kind = s.placementKind(placementId);
    // Recorded ahead of the checks, so refused loads count as requests too.
    runtime_.recordRequest("secondary", kind.empty() ? "unknown" : kind, placementId);
    auto fail = [&](SecondaryLoadError error, const std::string& message) {
        tell(listener, 0, [placementId, error, message](SecondaryLoadListener& l) {
            l.OnPlacementFailedToLoad(placementId, error, message);
        });
    };
    if (!isInitialized()) return fail(SecondaryLoadError::NotInitialized, "the network has not started");
    if (kind.empty()) return fail(SecondaryLoadError::InvalidArgument, "no placement " + placementId);

    const auto& noFill = s.secondary.noFillUnits;
    // chance comes first in the condition, so a draw is used even for a placement listed as never
    // filling, and that list can change without shifting later draws.
    bool fills = runtime_.chance(s.secondary.fillRate) &&
                 std::find(noFill.begin(), noFill.end(), placementId) == noFill.end();
    std::uint64_t seq = 0;
    {
        std::lock_guard lock(mutex_);
        Placement& p = placements_[placementId];
        // A new load takes away an ad that was ready. If a second load starts before the first
        // reports, seq is 2 when the first one's report looks for 1, so that report changes
        // nothing and its listener hears nothing.
        p.ready = false;
        seq = ++p.seq;
    }
    auto life = listener ? listener->listenerLife() : std::weak_ptr<const bool>();
    runtime_.report(s.secondary.loadTime, s.secondary.reportsOnWorker, [this, placementId, seq, fills, listener, life] {
        {
            std::lock_guard lock(mutex_);
            Placement& p = placements_[placementId];
            if (p.seq != seq) return;  // a later load of the placement took over
            p.ready = fills;
        }
        if (!listener || life.expired()) return;
        if (fills)
            listener->OnPlacementLoaded(placementId);
        else
            listener->OnPlacementFailedToLoad(placementId, SecondaryLoadError::NoFill, "no ad to show");
    });
}

void SecondaryNetwork::failShow(SecondaryShowListener* listener, const std::string& placementId,
                                SecondaryShowError error, std::string message) {
    tell(listener, 0, [placementId, error, message = std::move(message)](SecondaryShowListener& l) {
        l.OnShowFailure(placementId, error, message);
    });
}

void SecondaryNetwork::show(const std::string& placementId, SecondaryShowListener* listener) {
    SdkSettings s = runtime_.settings();
    std::string kind = s.placementKind(placementId);
    if (!isInitialized()) return failShow(listener, placementId, SecondaryShowError::NotInitialized, "not started");
    if (kind.empty()) return failShow(listener, placementId, SecondaryShowError::InvalidArgument, "no such placement");
    if (!isReady(placementId))
        return failShow(listener, placementId, SecondaryShowError::NotReady, "the placement has not loaded");
    // Both draws are made before either is used, so a failed show takes as many as a played one.
    // The refusals above take none.
    bool fails = runtime_.chance(s.secondary.showFailRate);
    bool watches = runtime_.chance(s.secondary.watchToEnd);
    if (fails) {
        {
            std::lock_guard lock(mutex_);
            // A failed show uses up the load, so the placement has to be loaded again.
            placements_[placementId].ready = false;
        }
        return failShow(listener, placementId, SecondaryShowError::Internal, "the video could not play");
    }

    SdkRuntime::Showing showing;
    // The 0 only fills timeLeft, which onScreen works out afresh on each call.
    showing.ad = {"secondary", kind, placementId, 0};
    showing.length = s.secondary.showTime;
    showing.watches = watches;
    showing.quitAfter = s.secondary.quitTime;
    showing.onEnd = [this, listener, placementId](bool completed) {
        ShowCompletionState state = completed ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
        tell(listener, 0, [placementId, state](SecondaryShowListener& l) { l.OnShowComplete(placementId, state); });
    };
    showing.onClick = [this, listener, placementId] {
        tell(listener, 0, [placementId](SecondaryShowListener& l) { l.OnShowClick(placementId); });
    };
    // On this refusal the placement stays ready and can be shown later without a new load.
    if (!runtime_.putOnScreen(std::move(showing)))
        return failShow(listener, placementId, SecondaryShowError::AlreadyShowing, "another ad is on screen");
    {
        std::lock_guard lock(mutex_);
        placements_[placementId].ready = false;  // each load serves one show
    }
    tell(listener, 0, [placementId](SecondaryShowListener& l) { l.OnShowStart(placementId); });
}

std::vector<MetaData> SecondaryNetwork::metaData() const {
    std::lock_guard lock(mutex_);
    return meta_;
}

std::vector<MetaData> SecondaryNetwork::metaDataAtInitialize() const {
    std::lock_guard lock(mutex_);
    return metaAtInit_;
}

std::optional<std::string> SecondaryNetwork::valueAtInitialize(const std::string& category, const std::string& key) const {
    std::lock_guard lock(mutex_);
    for (const auto& m : metaAtInit_)
        if (m.category() == category) return m.Get(key);
    return std::nullopt;
}

std::string SecondaryNetwork::gameId() const {
    std::lock_guard lock(mutex_);
    return gameId_;
}

bool SecondaryNetwork::testMode() const {
    std::lock_guard lock(mutex_);
    return testMode_;
}

int SecondaryNetwork::initializeCalls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

bool SecondaryNetwork::isReady(const std::string& placementId) const {
    std::lock_guard lock(mutex_);
    // find adds no entry for a placement that was never loaded, as operator[] would; such a
    // placement is simply not ready.
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready;
}

}  // namespace eng

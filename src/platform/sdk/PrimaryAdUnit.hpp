#pragma once
/// The state behind one primary-network ad object (interstitial, rewarded or banner): loading, loaded,
/// on screen, used, destroyed, and its reports. Shared with the reports still on their way, so an object
/// the game replaces still finishes what it started, as on the real network.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sdk/AdError.hpp"
#include "platform/sdk/AdPosition.hpp"
#include "platform/sdk/AdRequest.hpp"
#include "platform/sdk/AdSize.hpp"
#include "platform/sdk/Reward.hpp"
#include "platform/sdk/SdkEvent.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace eng {

class PrimaryAdUnit : public std::enable_shared_from_this<PrimaryAdUnit> {
public:
    enum class Kind { Interstitial, Rewarded, Banner };

    /// Made through `make`, so reports can hold it.
    static std::shared_ptr<PrimaryAdUnit> make(Kind kind, std::string unitId, AdSize size = {},
                                               AdPosition position = AdPosition::Bottom);

    void load(const AdRequest& request);
    bool isLoaded() const;
    /// Full screen: puts the advert on screen. Banner: makes it visible again.
    void show();
    /// Banner: hides it (it stays loaded).
    void hide();
    /// Takes the object away for good; its pending reports are dropped.
    void destroy();
    /// The banner's state for the front end (banners only; nothing once freed).
    std::optional<SdkRuntime::BannerInfo> bannerInfo() const;
    const std::string& unitId() const { return unitId_; }

    SdkEvent<> loaded;
    SdkEvent<const AdError&> failedToLoad;
    SdkEvent<> opening;
    SdkEvent<> closed;
    SdkEvent<const AdError&> failedToShow;
    SdkEvent<const Reward&> earnedReward;

    PrimaryAdUnit(Kind kind, std::string unitId, AdSize size, AdPosition position);

private:
    enum class State { Idle, Loading, Loaded, Failed, Showing, Used };

    const char* kindName() const;
    void finishLoad(std::uint64_t seq, bool fills);
    void finishShow(bool completed);
    void failShow(int code, std::string message);
    /// Schedules `raise` on the network's report thread, unless the object is destroyed by then.
    template <class F> void tell(F raise);

    SdkRuntime& runtime_;
    const Kind kind_;
    const std::string unitId_;
    const AdSize size_;
    const AdPosition position_;
    mutable std::mutex mutex_;
    State state_ = State::Idle;
    std::uint64_t loadSeq_ = 0;
    bool hidden_ = false;
    bool destroyed_ = false;
};

}  // namespace eng

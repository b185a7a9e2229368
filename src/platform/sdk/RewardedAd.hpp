#pragma once
/// A primary-network rewarded video for one ad unit: load, ask whether it has loaded, show once; the
/// reward is reported only when the viewer watched to the end. Reports may arrive on the network's thread.
#include <memory>
#include <string>

#include "platform/sdk/PrimaryAdUnit.hpp"

namespace eng {

class RewardedAd {
    std::shared_ptr<PrimaryAdUnit> unit_;

public:
    explicit RewardedAd(std::string adUnitId);
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    const std::string& adUnitId() const { return unit_->unitId(); }

    SdkEvent<>& OnAdLoaded;
    SdkEvent<const AdError&>& OnAdFailedToLoad;
    SdkEvent<>& OnAdOpening;
    SdkEvent<const AdError&>& OnAdFailedToShow;
    SdkEvent<const Reward&>& OnUserEarnedReward;
    SdkEvent<>& OnAdClosed;
};

}  // namespace eng

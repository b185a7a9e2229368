#pragma once
/// A primary-network full-screen advert for one ad unit: load it, ask whether it has loaded, show it once.
/// Reports may arrive on the network's thread.
#include <memory>
#include <string>

#include "platform/sdk/PrimaryAdUnit.hpp"

namespace eng {

class InterstitialAd {
    std::shared_ptr<PrimaryAdUnit> unit_;

public:
    explicit InterstitialAd(std::string adUnitId);
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    /// Frees the advert; nothing more is reported.
    void Destroy();
    const std::string& adUnitId() const { return unit_->unitId(); }

    SdkEvent<>& OnAdLoaded;
    SdkEvent<const AdError&>& OnAdFailedToLoad;
    SdkEvent<>& OnAdOpening;
    SdkEvent<>& OnAdClosed;
    SdkEvent<const AdError&>& OnAdFailedToShow;
};

}  // namespace eng

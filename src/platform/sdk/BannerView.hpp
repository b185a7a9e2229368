#pragma once
/// A primary-network banner of a size at a screen position. It appears by itself once loaded; Hide and
/// Show toggle it; Destroy takes it away for good.
#include <memory>
#include <string>

#include "platform/sdk/PrimaryAdUnit.hpp"

namespace eng {

class BannerView {
    std::shared_ptr<PrimaryAdUnit> unit_;

public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    /// What the front end draws for it.
    SdkRuntime::BannerInfo info() const { return *unit_->bannerInfo(); }

    SdkEvent<>& OnAdLoaded;
    SdkEvent<const AdError&>& OnAdFailedToLoad;
};

}  // namespace eng

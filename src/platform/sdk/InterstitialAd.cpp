/*
 * Wraps a shared PrimaryAdUnit of the interstitial kind: calls are forwarded, and handlers attach
 * straight to the unit's own events.
 */
#include "platform/sdk/InterstitialAd.hpp"

namespace eng {

// Members initialize in declaration order, so unit_ must stay declared ahead of the references
// bound to its events.
InterstitialAd::InterstitialAd(std::string adUnitId)
    : unit_(PrimaryAdUnit::make(PrimaryAdUnit::Kind::Interstitial, std::move(adUnitId))),
      OnAdLoaded(unit_->loaded),
      OnAdFailedToLoad(unit_->failedToLoad),
      OnAdOpening(unit_->opening),
      OnAdClosed(unit_->closed),
      OnAdFailedToShow(unit_->failedToShow) {}

void InterstitialAd::LoadAd(const AdRequest& request) { unit_->load(request); }
bool InterstitialAd::IsLoaded() const { return unit_->isLoaded(); }
void InterstitialAd::Show() { unit_->show(); }
void InterstitialAd::Destroy() { unit_->destroy(); }

}  // namespace eng

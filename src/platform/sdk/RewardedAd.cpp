/*
 * Binds every public event reference to the matching event inside the shared ad unit and forwards
 * each call there; `unit_` is declared first, so it exists before the references are bound.
 */
#include "platform/sdk/RewardedAd.hpp"

namespace eng {

RewardedAd::RewardedAd(std::string adUnitId)
    : unit_(PrimaryAdUnit::make(PrimaryAdUnit::Kind::Rewarded, std::move(adUnitId))),
      OnAdLoaded(unit_->loaded),
      OnAdFailedToLoad(unit_->failedToLoad),
      OnAdOpening(unit_->opening),
      OnAdFailedToShow(unit_->failedToShow),
      OnUserEarnedReward(unit_->earnedReward),
      OnAdClosed(unit_->closed) {}

void RewardedAd::LoadAd(const AdRequest& request) { unit_->load(request); }
bool RewardedAd::IsLoaded() const { return unit_->isLoaded(); }
void RewardedAd::Show() { unit_->show(); }

}  // namespace eng

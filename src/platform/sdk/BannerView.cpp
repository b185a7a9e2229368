/*
 * Wraps a shared PrimaryAdUnit of the banner kind and forwards each call to it.
 */
#include "platform/sdk/BannerView.hpp"

namespace eng {

// The event members are references into the unit, so unit_ has to be declared, and thus
// initialized, before them.
BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : unit_(PrimaryAdUnit::make(PrimaryAdUnit::Kind::Banner, std::move(adUnitId), size, position)),
      OnAdLoaded(unit_->loaded),
      OnAdFailedToLoad(unit_->failedToLoad) {}

void BannerView::LoadAd(const AdRequest& request) { unit_->load(request); }
void BannerView::Show() { unit_->show(); }
void BannerView::Hide() { unit_->hide(); }
void BannerView::Destroy() { unit_->destroy(); }

}  // namespace eng

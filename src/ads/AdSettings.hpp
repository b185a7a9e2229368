#pragma once
/// The ad manager's and the analytics service's settings from data/settings.json ("ads", "analytics"):
/// ad unit ids, the secondary network's game id and placements, banner size and positions, test mode and
/// the networks' test ids, and the analytics service's game key and build. The scene that holds the ad
/// manager applies them as its editor would.
#include <string>
#include <string_view>

#include "ads/AdSizes.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/sdk/AdPosition.hpp"

class AdCalls;

struct AdSettings {
    std::string SecondaryIdAndroid;
    std::string myRewPlacementId, myIntPlacementId;
    std::string Primary_Interstitial_Android, Primary_Interstitial2_Android, Primary_Interstitial3_Android;
    std::string Primary_Banner_Android1, Primary_Banner_Android2, Primary_Big_Banner_Android, Primary_Rewarded_Android;
    AdSizes bannerType = AdSizes::Banner;
    eng::AdPosition bannerPosition1 = eng::AdPosition::Top, bannerPosition2 = eng::AdPosition::Bottom;
    bool TestAds = false, TwoBanners = false;
    std::string testInterstitialId, testBannerId, testRewardedId;
    std::string analyticsGameKey, analyticsBuild;

    /// Reads data/`relative`; throws eng::DataError naming the file and the field.
    static AdSettings load(std::string_view relative = "settings.json");
    static AdSettings fromData(const eng::DataFile& file);
    /// Sets the ad manager's settings fields.
    void applyTo(AdCalls& ads) const;
    /// Hands the game key and build to the analytics service.
    void applyAnalytics() const;
};

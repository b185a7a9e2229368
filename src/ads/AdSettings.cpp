/*
 * Reads the "ads" and "analytics" sections of a data file into one plain record and copies that
 * record out to the ad manager and the analytics service. Values are checked while they are read,
 * so a bad one ends the load before anything has been applied. The two apply steps only use the
 * finished record and do not depend on each other.
 */
#include "ads/AdSettings.hpp"

#include "ads/AdCalls.hpp"
#include "platform/sdk/AnalyticsService.hpp"

namespace {

// An ad unit id or game id: a short plain text, never empty (an empty id would silently serve nothing).
std::string id(const eng::DataNode& n, std::string_view field) {
    std::string v = n.string(field);
    // The length is counted in bytes: 200 pass, 201 fail. Failing on the child node rather than on
    // the section lets the error name the field.
    if (v.empty() || v.size() > 200) n[field].fail("a non-empty id of at most 200 characters");
    return v;
}

// Tries the enumerators from 0 up to Center and compares their names exactly, so "Top" is accepted
// and "top" is not. This needs Center to be the last value and the values to have no gaps; a
// position added after it would be refused.
eng::AdPosition position(const eng::DataNode& n) {
    std::string v = n.string();
    for (int i = 0; i <= static_cast<int>(eng::AdPosition::Center); ++i)
        if (eng::adPositionName(static_cast<eng::AdPosition>(i)) == v) return static_cast<eng::AdPosition>(i);
    // No value is returned after this point, so the function relies on the failure leaving by
    // exception. The same holds at the end of the size reader.
    n.fail("one of Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center");
}

AdSizes size(const eng::DataNode& n) {
    std::string v = n.string();
    if (v == "Banner") return AdSizes::Banner;
    if (v == "SmartBanner") return AdSizes::SmartBanner;
    n.fail("Banner or SmartBanner");
}

}  // namespace

AdSettings AdSettings::fromData(const eng::DataFile& file) {
    eng::DataNode ads = file.root()["ads"];
    AdSettings s;
    s.SecondaryIdAndroid = id(ads, "SecondaryIdAndroid");
    s.myRewPlacementId = id(ads, "myRewPlacementId");
    s.myIntPlacementId = id(ads, "myIntPlacementId");
    s.Primary_Interstitial_Android = id(ads, "Primary_Interstitial_Android");
    s.Primary_Interstitial2_Android = id(ads, "Primary_Interstitial2_Android");
    s.Primary_Interstitial3_Android = id(ads, "Primary_Interstitial3_Android");
    s.Primary_Banner_Android1 = id(ads, "Primary_Banner_Android1");
    s.Primary_Banner_Android2 = id(ads, "Primary_Banner_Android2");
    s.Primary_Big_Banner_Android = id(ads, "Primary_Big_Banner_Android");
    s.Primary_Rewarded_Android = id(ads, "Primary_Rewarded_Android");
    // The keys with a leading underscore follow the ad manager's field names, not those of this
    // record.
    s.bannerType = size(ads["_bannerType"]);
    s.bannerPosition1 = position(ads["_bannerPosition1"]);
    s.bannerPosition2 = position(ads["_bannerPosition2"]);
    s.TestAds = ads["TestAds"].boolean();
    s.TwoBanners = ads["TwoBanners"].boolean();
    // The test ids are required even when test mode is off.
    eng::DataNode test = ads["testIds"];
    s.testInterstitialId = id(test, "interstitial");
    s.testBannerId = id(test, "banner");
    s.testRewardedId = id(test, "rewarded");
    eng::DataNode analytics = file.root()["analytics"];
    s.analyticsGameKey = analytics.string("gameKey");
    s.analyticsBuild = analytics.string("build");
    return s;
}

AdSettings AdSettings::load(std::string_view relative) { return fromData(eng::DataFile::load(relative)); }

// Overwrites the manager's fields one by one. A new setting needs a line both here and in
// fromData, otherwise the manager silently keeps its own default.
void AdSettings::applyTo(AdCalls& a) const {
    a.SecondaryIdAndroid = SecondaryIdAndroid;
    a.myRewPlacementId = myRewPlacementId;
    a.myIntPlacementId = myIntPlacementId;
    a.Primary_Interstitial_Android = Primary_Interstitial_Android;
    a.Primary_Interstitial2_Android = Primary_Interstitial2_Android;
    a.Primary_Interstitial3_Android = Primary_Interstitial3_Android;
    a.Primary_Banner_Android1 = Primary_Banner_Android1;
    a.Primary_Banner_Android2 = Primary_Banner_Android2;
    a.Primary_Big_Banner_Android = Primary_Big_Banner_Android;
    a.Primary_Rewarded_Android = Primary_Rewarded_Android;
    a._bannerType = bannerType;
    a._bannerPosition1 = bannerPosition1;
    a._bannerPosition2 = bannerPosition2;
    a.TestAds = TestAds;
    a.TwoBanners = TwoBanners;
    a.TestInterstitialId = testInterstitialId;
    a.TestBannerId = testBannerId;
    a.TestRewardedId = testRewardedId;
}

// Analytics::initialize passes no key or build to the service, so they are supplied separately
// here.
void AdSettings::applyAnalytics() const { eng::AnalyticsService::Configure(analyticsGameKey, analyticsBuild); }

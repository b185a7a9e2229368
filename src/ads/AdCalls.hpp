#pragma once
/// The ad manager: the one component that talks to both ad networks. It survives scene changes and is
/// reached through `instance`; a later copy destroys itself. The primary network gives three interstitial
/// slots, a rewarded ad, two banners and a medium rectangle; the secondary network's interstitial and
/// rewarded placements stand in whenever the primary network has nothing loaded. Every report that runs
/// game code or asks for a new advert is handled on the main thread, at the next frame.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdSizes.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/sdk/AdError.hpp"
#include "platform/sdk/AdPosition.hpp"
#include "platform/sdk/BannerView.hpp"
#include "platform/sdk/InitializationStatus.hpp"
#include "platform/sdk/InterstitialAd.hpp"
#include "platform/sdk/Reward.hpp"
#include "platform/sdk/RewardedAd.hpp"
#include "platform/sdk/SecondaryInitListener.hpp"
#include "platform/sdk/SecondaryLoadListener.hpp"
#include "platform/sdk/SecondaryShowListener.hpp"

class AdCalls : public eng::Component,
                public eng::SecondaryInitListener,
                public eng::SecondaryLoadListener,
                public eng::SecondaryShowListener {
public:
    using Action = std::function<void()>;

    static inline eng::Handle<AdCalls> instance;  ///< the live ad manager; empty until one is created

    std::unique_ptr<eng::InterstitialAd> interstitial1, interstitial2, interstitial3;  ///< the three slots
    std::unique_ptr<eng::BannerView> bannerView1, bannerView2;                         ///< regular banners
    std::unique_ptr<eng::BannerView> BigBannerView;                                    ///< medium rectangle
    std::unique_ptr<eng::RewardedAd> rewardedAd;                                       ///< the rewarded ad
    std::string SecondaryIdAndroid;                        ///< the secondary network's game id
    std::string myRewPlacementId = "Rewarded_Android";     ///< secondary rewarded placement
    std::string myIntPlacementId = "Interstitial_Android"; ///< secondary interstitial placement
    std::string Primary_Interstitial_Android, Primary_Interstitial2_Android, Primary_Interstitial3_Android;
    std::string Primary_Banner_Android1, Primary_Banner_Android2;
    std::string Primary_Big_Banner_Android;
    std::string Primary_Rewarded_Android;
    AdSizes _bannerType = AdSizes::Banner;                 ///< size of the regular banners
    eng::AdPosition _bannerPosition1 = eng::AdPosition::Top;
    eng::AdPosition _bannerPosition2 = eng::AdPosition::Bottom;
    bool TestAds = false;     ///< test mode for both networks
    bool TwoBanners = false;  ///< whether banner 2 is requested at all
    bool isBigBannerLoaded = false;
    Action successAction;  ///< run when the player has earned a reward
    Action failAction;     ///< run when no rewarded ad can be shown
    /// The primary network's test ad units, used instead of the configured ones in test mode.
    std::string TestInterstitialId, TestBannerId, TestRewardedId;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Starts both networks (once per run, from the ad facade).
    void initializeSDK();
    /// Shows one interstitial: slot 1, 2 or 3, else the secondary placement.
    void showInterstitial();
    /// Shows a rewarded ad; `Success` once the reward is earned, or `Fail` at once when nothing can be shown.
    void ShowRewardedAd(Action Success, Action Fail);
    /// The same with two methods of `owner`, which run only while `owner` still exists.
    template <class T> void ShowRewardedAd(T& owner, void (T::*success)(), void (T::*fail)()) {
        ShowRewardedAd(weakCall(owner, success), weakCall(owner, fail));
    }
    /// A callback that runs `method` on `owner`, or does nothing once `owner` is gone.
    template <class T> static Action weakCall(T& owner, void (T::*method)()) {
        eng::Handle<T> target(owner);
        return [target, method] {
            if (T* t = target.get()) (t->*method)();
        };
    }
    void showBigBanner();
    void hideBigBanner();
    /// Destroys banners 1 and 2 for the rest of the run.
    void RemoveBanner();
    void showSecondaryInterstitial();
    /// A rewarded show with the callbacks of the previous call.
    void showSecondaryRewarded();

    void RequestInterstitial1();
    void RequestInterstitial2();
    void RequestInterstitial3();
    void CreateAndLoadRewardedAd();
    void RequestBanner1();
    void RequestBanner2();
    void RequestBigBanner();
    void loadSecondaryInterstitial();
    void loadSecondaryRewarded();

    // Reports of the primary network.
    void initComplete(const eng::InitializationStatus& status);
    void HandleOnAdClosed1();
    void HandleOnAdClosed2();
    void HandleOnAdClosed3();
    void HandleUserEarnedReward(const eng::Reward& reward);
    void HandleRewardedAdClosed();
    void RewardedAd_OnAdFailedToLoad(const eng::AdError& error);
    void BigBannerAdLoaded();

    // Reports of the secondary network.
    void OnInitializationComplete() override;
    void OnInitializationFailed(eng::SecondaryInitError error, const std::string& message) override;
    void OnPlacementLoaded(const std::string& placementId) override;
    void OnPlacementFailedToLoad(const std::string& placementId, eng::SecondaryLoadError error,
                                 const std::string& message) override;
    void OnShowFailure(const std::string& placementId, eng::SecondaryShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, eng::ShowCompletionState state) override;

private:
    /// Runs `work` on this ad manager on the main thread at the next frame, if it still exists then.
    void onMain(std::function<void(AdCalls&)> work);
    void requestInterstitial(std::unique_ptr<eng::InterstitialAd>& slot, const std::string& adUnitId,
                             void (AdCalls::*closed)());
    void requestBanner(std::unique_ptr<eng::BannerView>& view, const std::string& adUnitId, eng::AdPosition position);
    void onSecondaryShowComplete(const std::string& placementId, eng::ShowCompletionState state);
};

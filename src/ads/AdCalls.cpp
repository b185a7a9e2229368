#include "ads/AdCalls.hpp"

#include <stdexcept>

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/sdk/AdRequest.hpp"
#include "platform/sdk/MainThreadExecutor.hpp"
#include "platform/sdk/PrimaryAds.hpp"
#include "platform/sdk/SecondaryAds.hpp"

// Threads: the primary network raises its reports on its own thread and the secondary one may too, while
// the callbacks they lead to act on scene objects. So every report handler here only posts its work to
// the next-frame executor, holding a weak handle to this manager; the work then runs on the main thread,
// or not at all if the manager is gone by then.
//
// Failures: the show operations catch every error (an ad object not made yet because the networks have
// not started, an error thrown by a game callback) and log its message; the game never learns of them.

using eng::Debug;

namespace {

// Ad objects exist only once the primary network has started; using one earlier is an error that the
// show operations' catch-all turns into a log line.
template <class T> T& made(const std::unique_ptr<T>& ad, const char* name) {
    if (!ad) throw std::logic_error(std::string(name) + " is not created yet: the ad networks have not started");
    return *ad;
}

eng::AdRequest emptyRequest() { return eng::AdRequest::Builder().Build(); }

template <class F> void catchAll(F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        Debug::Log(e.what());
    } catch (...) {
        Debug::Log("unknown error in the ad manager");
    }
}

}  // namespace

void AdCalls::Awake() {
    eng::Object::DontDestroyOnLoad(gameObject());
    if (instance && instance.get() != this) {
        eng::Object::Destroy(&gameObject());
        return;
    }
    instance = this;
}

void AdCalls::Start() {
    if (instance.get() != this || !TestAds) return;
    // Slots 2 and 3 keep their configured units even in test mode.
    Primary_Interstitial_Android = TestInterstitialId;
    Primary_Banner_Android1 = TestBannerId;
    Primary_Banner_Android2 = TestBannerId;
    Primary_Big_Banner_Android = TestBannerId;
    Primary_Rewarded_Android = TestRewardedId;
}

void AdCalls::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void AdCalls::onMain(std::function<void(AdCalls&)> work) {
    eng::Handle<AdCalls> self(this);
    eng::MainThreadExecutor::ExecuteInUpdate([self, work = std::move(work)] {
        if (AdCalls* ads = self.get()) work(*ads);
    });
}

// Start-up ------------------------------------------------------------------------------------------

void AdCalls::initializeSDK() {
    eng::Handle<AdCalls> self(this);
    eng::PrimaryAds::Initialize([self](const eng::InitializationStatus& status) {
        if (AdCalls* ads = self.get()) ads->initComplete(status);
    });
    eng::SecondaryAds::Initialize(SecondaryIdAndroid, TestAds, this);
}

void AdCalls::initComplete(const eng::InitializationStatus&) {
    // Arrives on the network's thread; the status is not examined.
    onMain([](AdCalls& a) {
        a.CreateAndLoadRewardedAd();
        a.RequestInterstitial1();
        a.RequestInterstitial2();
        a.RequestInterstitial3();
        a.RequestBanner1();
        a.RequestBigBanner();
        if (a.TwoBanners) a.RequestBanner2();
    });
}

// Interstitials -------------------------------------------------------------------------------------

void AdCalls::requestInterstitial(std::unique_ptr<eng::InterstitialAd>& slot, const std::string& adUnitId,
                                  void (AdCalls::*closed)()) {
    slot = std::make_unique<eng::InterstitialAd>(adUnitId);
    eng::AdRequest request = emptyRequest();
    eng::Handle<AdCalls> self(this);
    slot->OnAdClosed += [self, closed] {
        if (AdCalls* ads = self.get()) ads->onMain([closed](AdCalls& a) { (a.*closed)(); });
    };
    slot->LoadAd(request);
}

void AdCalls::RequestInterstitial1() { requestInterstitial(interstitial1, Primary_Interstitial_Android, &AdCalls::HandleOnAdClosed1); }
void AdCalls::RequestInterstitial2() { requestInterstitial(interstitial2, Primary_Interstitial2_Android, &AdCalls::HandleOnAdClosed2); }
void AdCalls::RequestInterstitial3() { requestInterstitial(interstitial3, Primary_Interstitial3_Android, &AdCalls::HandleOnAdClosed3); }

// A dismissed slot starts loading its next advert at once.
void AdCalls::HandleOnAdClosed1() { RequestInterstitial1(); }
void AdCalls::HandleOnAdClosed2() { RequestInterstitial2(); }
void AdCalls::HandleOnAdClosed3() { RequestInterstitial3(); }

void AdCalls::showInterstitial() {
    catchAll([this] {
        if (made(interstitial1, "interstitial1").IsLoaded()) {
            interstitial1->Show();
        } else if (made(interstitial2, "interstitial2").IsLoaded()) {
            interstitial2->Show();
        } else if (made(interstitial3, "interstitial3").IsLoaded()) {
            interstitial3->Show();
        } else {
            // Shown even if the placement has not finished loading: the network then reports a show failure.
            if (eng::SecondaryAds::isInitialized()) {
                eng::SecondaryAds::Show(myIntPlacementId, this);
            } else {
                Debug::Log("No Interstital was Loaded");
                loadSecondaryInterstitial();
            }
            RequestInterstitial1();
            RequestInterstitial2();
            RequestInterstitial3();
            Debug::Log("Primary network had no interstitial loaded; all three slots requested again");
        }
    });
}

void AdCalls::showSecondaryInterstitial() {
    catchAll([this] {
        if (!eng::SecondaryAds::isInitialized()) return;
        Debug::Log("Showing the secondary interstitial of game " + SecondaryIdAndroid);
        eng::SecondaryAds::Show(myIntPlacementId, this);
    });
}

// Rewarded ------------------------------------------------------------------------------------------

void AdCalls::CreateAndLoadRewardedAd() {
    rewardedAd = std::make_unique<eng::RewardedAd>(Primary_Rewarded_Android);
    eng::Handle<AdCalls> self(this);
    rewardedAd->OnAdFailedToLoad += [self](const eng::AdError& e) {
        if (AdCalls* ads = self.get()) ads->onMain([e](AdCalls& a) { a.RewardedAd_OnAdFailedToLoad(e); });
    };
    rewardedAd->OnUserEarnedReward += [self](const eng::Reward& r) {
        if (AdCalls* ads = self.get()) ads->onMain([r](AdCalls& a) { a.HandleUserEarnedReward(r); });
    };
    rewardedAd->OnAdClosed += [self] {
        if (AdCalls* ads = self.get()) ads->onMain([](AdCalls& a) { a.HandleRewardedAdClosed(); });
    };
    rewardedAd->LoadAd(emptyRequest());
}

void AdCalls::RewardedAd_OnAdFailedToLoad(const eng::AdError&) {}  // not retried: the next show asks again

void AdCalls::HandleUserEarnedReward(const eng::Reward&) {
    if (successAction) successAction();
}

void AdCalls::HandleRewardedAdClosed() { CreateAndLoadRewardedAd(); }

void AdCalls::ShowRewardedAd(Action Success, Action Fail) {
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (!rewardedAd) return;  // the primary network has not finished starting: no ad, no callback
    catchAll([this] {
        if (rewardedAd->IsLoaded()) {
            rewardedAd->Show();  // the reward comes with the earned-reward report
        } else if (eng::SecondaryAds::isInitialized()) {
            eng::SecondaryAds::Show(myRewPlacementId, this);  // the reward comes with its show-complete report
        } else {
            if (failAction) failAction();
            CreateAndLoadRewardedAd();
        }
    });
}

void AdCalls::showSecondaryRewarded() { ShowRewardedAd(successAction, failAction); }

// Banners -------------------------------------------------------------------------------------------

void AdCalls::requestBanner(std::unique_ptr<eng::BannerView>& view, const std::string& adUnitId,
                            eng::AdPosition position) {
    eng::AdSize size = _bannerType != AdSizes::Banner ? eng::AdSize::SmartBanner() : eng::AdSize::Banner();
    view = std::make_unique<eng::BannerView>(adUnitId, size, position);
    view->LoadAd(emptyRequest());  // the network shows it by itself once loaded
}

void AdCalls::RequestBanner1() {
    Debug::Log("Banner Ad 1 Req");
    requestBanner(bannerView1, Primary_Banner_Android1, _bannerPosition1);
}

void AdCalls::RequestBanner2() {
    Debug::Log("Banner Ad 2 Req");
    requestBanner(bannerView2, Primary_Banner_Android2, _bannerPosition2);
}

void AdCalls::RequestBigBanner() {
    Debug::Log("Big Banner Ad Req");
    BigBannerView = std::make_unique<eng::BannerView>(Primary_Big_Banner_Android, eng::AdSize::MediumRectangle(),
                                                      eng::AdPosition::BottomLeft);
    eng::AdRequest request = emptyRequest();
    eng::Handle<AdCalls> self(this);
    BigBannerView->OnAdLoaded += [self] {
        if (AdCalls* ads = self.get()) ads->onMain([](AdCalls& a) { a.BigBannerAdLoaded(); });
    };
    BigBannerView->LoadAd(request);
}

void AdCalls::BigBannerAdLoaded() {
    Debug::Log("Big Banner Ad Loaded");
    isBigBannerLoaded = true;
    BigBannerView->Hide();  // it appears only when a scene asks for it
}

void AdCalls::showBigBanner() {
    if (isBigBannerLoaded) BigBannerView->Show();
}

void AdCalls::hideBigBanner() {
    if (isBigBannerLoaded) BigBannerView->Hide();
}

void AdCalls::RemoveBanner() {
    catchAll([this] {
        if (bannerView1) bannerView1->Destroy();
        if (bannerView2) bannerView2->Destroy();
    });
}

// Secondary network ---------------------------------------------------------------------------------

void AdCalls::loadSecondaryInterstitial() { eng::SecondaryAds::Load(myIntPlacementId, this); }
void AdCalls::loadSecondaryRewarded() { eng::SecondaryAds::Load(myRewPlacementId, this); }

void AdCalls::OnInitializationComplete() {
    onMain([](AdCalls& a) {
        a.loadSecondaryInterstitial();
        a.loadSecondaryRewarded();
        Debug::Log("Secondary ad network started; loading its placements");
    });
}

void AdCalls::OnInitializationFailed(eng::SecondaryInitError, const std::string& message) {
    onMain([message](AdCalls&) { Debug::Log("Secondary ad network failed to start: " + message); });
}

void AdCalls::OnPlacementLoaded(const std::string& placementId) {
    onMain([placementId](AdCalls&) { Debug::Log("Secondary ad loaded: " + placementId); });
}

void AdCalls::OnPlacementFailedToLoad(const std::string& placementId, eng::SecondaryLoadError,
                                      const std::string& message) {
    onMain([placementId, message](AdCalls&) {
        Debug::Log("Secondary ad failed to load: " + placementId + " (" + message + ")");
    });
}

void AdCalls::OnShowFailure(const std::string& placementId, eng::SecondaryShowError, const std::string& message) {
    // No callback runs: a failed rewarded show pays nothing and tells the game nothing.
    onMain([placementId, message](AdCalls&) {
        Debug::Log("Secondary ad show failed: " + placementId + " (" + message + ")");
    });
}

void AdCalls::OnShowStart(const std::string& placementId) {
    onMain([placementId](AdCalls&) { Debug::Log("Secondary ad show started: " + placementId); });
}

void AdCalls::OnShowClick(const std::string& placementId) {
    onMain([placementId](AdCalls&) { Debug::Log("Secondary ad clicked: " + placementId); });
}

void AdCalls::OnShowComplete(const std::string& placementId, eng::ShowCompletionState state) {
    onMain([placementId, state](AdCalls& a) { a.onSecondaryShowComplete(placementId, state); });
}

void AdCalls::onSecondaryShowComplete(const std::string& placementId, eng::ShowCompletionState state) {
    // The completion state is not examined: a skipped rewarded video pays like a watched one.
    if (placementId == myIntPlacementId) {
        loadSecondaryInterstitial();
        Debug::Log("Secondary interstitial closed; loading the next one");
    } else if (placementId == myRewPlacementId) {
        if (successAction) successAction();
        loadSecondaryRewarded();
        Debug::Log("Secondary rewarded video finished; reward given");
    }
    Debug::Log("Secondary ad show complete: " + placementId + " " + std::string(eng::completionName(state)));
}

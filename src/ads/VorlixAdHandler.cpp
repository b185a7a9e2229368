#include "ads/VorlixAdHandler.hpp"

#include <string>

#include "ads/AdCalls.hpp"
#include "ads/Analytics.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/sdk/MetaData.hpp"
#include "platform/sdk/SecondaryAds.hpp"
#include "state/GameConstants.hpp"

namespace {
// Every ad moment goes into the developer log under its operation's name: a run with --log shows which
// moment asked for which advert, and tests compare the moments of a played race with what they expect.
void moment(const char* operation) { eng::Debug::Log(std::string(VorlixAdHandler::kLogPrefix) + operation); }
}  // namespace

void VorlixAdHandler::initializeSDK(bool consent) {
    // The first answer of a run decides; a later one reaches the networks only at the next start of the app.
    if (GameConstants::firstTimeCheck) return;
    // Set before the manager is looked up, so a start that finds none still counts and later calls
    // return early.
    GameConstants::firstTimeCheck = true;
    // The secondary network must have the consent record before it starts; the primary one gets none.
    eng::MetaData gdpr("gdpr");
    gdpr.Set("consent", consent);
    eng::SecondaryAds::SetMetaData(gdpr);
    if (AdCalls* ads = AdCalls::instance.get())
        ads->initializeSDK();
    else
        eng::Debug::LogError("Ads not started: there is no ad manager in the scene");
    // Reached whether or not an ad manager was found.
    Analytics::initialize(consent);
}

void VorlixAdHandler::showInterstitial() {
    if (AdCalls* ads = AdCalls::instance.get()) ads->showInterstitial();
}

void VorlixAdHandler::showPlayButtonInterstitial() {
    moment("showPlayButtonInterstitial");
    showInterstitial();
}
void VorlixAdHandler::showExitInterstitial() {
    moment("showExitInterstitial");
    showInterstitial();
}
void VorlixAdHandler::showSuccessInterstitial() {
    moment("showSuccessInterstitial");
    showInterstitial();
}
void VorlixAdHandler::showFailureInterstitial() {
    moment("showFailureInterstitial");
    showInterstitial();
}
void VorlixAdHandler::showPauseInterstitial() {
    moment("showPauseInterstitial");
    showInterstitial();
}

void VorlixAdHandler::showBanner() { moment("showBanner"); }

void VorlixAdHandler::hideBanner() {
    moment("hideBanner");
    if (AdCalls* ads = AdCalls::instance.get()) ads->RemoveBanner();
}

void VorlixAdHandler::showMREC() {
    moment("showMREC");
    if (AdCalls* ads = AdCalls::instance.get()) ads->showBigBanner();
}

void VorlixAdHandler::hideMREC() {
    moment("hideMREC");
    if (AdCalls* ads = AdCalls::instance.get()) ads->hideBigBanner();
}

void VorlixAdHandler::RunOnStart() {
    // Without this flag a second call would add the hook again, and the exit event would be sent
    // twice.
    static bool subscribed = false;
    if (subscribed) return;
    subscribed = true;
    eng::Application::addQuitHook(&VorlixAdHandler::Quit);
}

// The scene name is read when the app quits, so it tells where the player left.
void VorlixAdHandler::Quit() { Analytics::LogEvent("GameExitted", eng::SceneManager::activeSceneName(), 1); }

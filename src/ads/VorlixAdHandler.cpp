/*
 * Passes the scenes' ad calls on to the one live ad manager, which is looked up again at each
 * call, so showing and hiding do nothing while there is none. Starting up has a fixed order:
 * consent record, ad networks, then analytics. The flag that limits this to one start lives in the
 * shared game state, not here.
 */
#include "ads/VorlixAdHandler.hpp"

#include "ads/AdCalls.hpp"
#include "ads/Analytics.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/sdk/MetaData.hpp"
#include "platform/sdk/SecondaryAds.hpp"
#include "state/GameConstants.hpp"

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

// This and the next four share one path, so the moment's name has no influence on which advert
// appears.
void VorlixAdHandler::showPlayButtonInterstitial() { showInterstitial(); }
void VorlixAdHandler::showExitInterstitial() { showInterstitial(); }
void VorlixAdHandler::showSuccessInterstitial() { showInterstitial(); }
void VorlixAdHandler::showFailureInterstitial() { showInterstitial(); }
void VorlixAdHandler::showPauseInterstitial() { showInterstitial(); }

void VorlixAdHandler::showBanner() {}

void VorlixAdHandler::hideBanner() {
    if (AdCalls* ads = AdCalls::instance.get()) ads->RemoveBanner();
}

void VorlixAdHandler::showMREC() {
    if (AdCalls* ads = AdCalls::instance.get()) ads->showBigBanner();
}

void VorlixAdHandler::hideMREC() {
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

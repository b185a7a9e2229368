/*
 * Passes the consent answer to the ad SDK and remembers an acceptance in PlayerPrefs. Start
 * replays a stored acceptance through acceptPolicy; without one it leaves the panel as the scene
 * has it and waits for a button.
 */
#include "menus/PrivacyPolicy.hpp"

#include "ads/VorlixAdHandler.hpp"
#include "menus/MenuSteps.hpp"
#include "platform/core/Application.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "state/GameConstants.hpp"

void PrivacyPolicy::Start() {
    if (eng::PlayerPrefs::GetInt(GameConstants::privacy, 0) != 1) return;
    GameConstants::policyPanelOn = true;
    acceptPolicy();
    menus::show(privacyPanel, false);
}

void PrivacyPolicy::acceptPolicy() {
    menus::show(privacyPanel, false);
    GameConstants::policyPanelOn = true;
    VorlixAdHandler::initializeSDK(true);
    if (AnalyticsSdkObj) eng::Object::Instantiate(AnalyticsSdkObj);
    eng::PlayerPrefs::SetInt(GameConstants::privacy, 1);
    eng::PlayerPrefs::Save();
}

// Stores no answer and leaves policyPanelOn as it was, so declining alone does not enable the main
// menu's back key.
void PrivacyPolicy::declinePolicy() {
    menus::show(privacyPanel, false);
    VorlixAdHandler::initializeSDK(false);
    Invoke(&PrivacyPolicy::banner, kBannerDelay);
}

void PrivacyPolicy::banner() { VorlixAdHandler::showBanner(); }

void PrivacyPolicy::visitWebsite() { eng::Application::OpenURL(privacyLink); }

void PrivacyPolicy::togglePrivacyPanel(bool val) {
    menus::show(privacyPanel, val);
    // Inverted: true while the panel is hidden.
    GameConstants::policyPanelOn = !val;
}

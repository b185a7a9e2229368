/*
 * Seeds missing progress keys, keeps the coin label current and routes presses to other scenes.
 * The play button runs a timed chain: toModeSelection raises the overlay and advert, showAd
 * follows after 1.5 s with an interstitial, and changeScene loads ModeSelection 1.5 s later. The
 * other scene buttons load at once. The back key depends on PrivacyPolicy through the shared flag
 * GameConstants::policyPanelOn.
 */
#include "menus/MainMenu.hpp"

#include "ads/VorlixAdHandler.hpp"
#include "menus/MenuSteps.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Format.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"
#include "state/GameConstants.hpp"

using eng::PlayerPrefs;

void MainMenu::Start() {
    // Coming back from a paused or lost race: the world runs and sounds again.
    eng::Time::setTimeScale(1);
    eng::AudioListener::setPause(false);
    // HasKey guards each seed, so stored progress survives later starts. A first run gets level 1
    // open in both modes and, below, zero coins.
    if (!PlayerPrefs::HasKey(GameConstants::unlockedLevels)) PlayerPrefs::SetInt(GameConstants::unlockedLevels, 1);
    if (!PlayerPrefs::HasKey(GameConstants::unlockedLevels1)) PlayerPrefs::SetInt(GameConstants::unlockedLevels1, 1);
    if (PlayerPrefs::GetInt(GameConstants::playerChecked, 0) == 1) menus::show(nameDialog, false);
    if (!PlayerPrefs::HasKey(GameConstants::currency)) PlayerPrefs::SetInt(GameConstants::currency, 0);
    // Its Save also covers the values seeded above.
    playerName();
    eng::Screen::orientation = eng::Screen::Orientation::LandscapeLeft;
    eng::Screen::sleepTimeout = eng::Screen::NeverSleep;
}

void MainMenu::Update() {
    // The flag is true once the policy is accepted or its panel toggled away, and false while the
    // panel is toggled open.
    if (GameConstants::policyPanelOn && eng::Input::GetKeyUp(eng::KeyCode::Escape)) {
        VorlixAdHandler::showExitInterstitial();
        menus::show(exitPanel, true);
    }
}

void MainMenu::LateUpdate() {
    // Read afresh each frame, so coins paid elsewhere, such as by a daily reward, appear without a
    // notification.
    if (coins) coins->text = eng::Format::grouped(PlayerPrefs::GetInt(GameConstants::currency, 0));
}

void MainMenu::toModeSelection() {
    menus::click(btnSound);
    menus::show(loading, true);
    Invoke(&MainMenu::showAd, kAdDelay);
    VorlixAdHandler::showMREC();
}

void MainMenu::showAd() {
    VorlixAdHandler::showPlayButtonInterstitial();
    // The scene change runs on its own timer and does not depend on the outcome of the
    // interstitial.
    Invoke(&MainMenu::changeScene, kSceneDelay);
}

void MainMenu::changeScene() {
    eng::SceneManager::LoadScene("ModeSelection");
    VorlixAdHandler::hideMREC();
}

void MainMenu::toCharacterSelection() {
    menus::click(btnSound);
    menus::show(loading, true);
    eng::SceneManager::LoadScene("CharacterSelection");
}

void MainMenu::toLevelSelection() {
    menus::click(btnSound);
    menus::show(loading, true);
    eng::SceneManager::LoadScene("LevelSelection");
}

void MainMenu::toVehicleSelection() {
    menus::click(btnSound);
    eng::SceneManager::LoadScene("VehicleSelection");
}

void MainMenu::RateUs() {
    menus::click(btnSound);
    eng::Application::OpenURL(GameConstants::rateUsLink);
}

void MainMenu::MoreApps() {
    menus::click(btnSound);
    eng::Application::OpenURL(GameConstants::moreAppsLink);
}

void MainMenu::toggleExitScreen(bool val) { menus::show(exitPanel, val); }

void MainMenu::YesExit() { eng::Application::Quit(); }

void MainMenu::NoResumePlay() { menus::show(exitPanel, false); }

// Stores the fixed name "Me" over any earlier one and sets playerChecked, which makes Start hide
// the dialog.
void MainMenu::playerName() {
    PlayerPrefs::SetString(GameConstants::playerName, "Me");
    PlayerPrefs::SetInt(GameConstants::playerChecked, 1);
    PlayerPrefs::Save();
    menus::show(nameDialog, false);
}

/*
 * Both track buttons end in chooseMode, which stores the mode for the scenes that follow and
 * starts a 3 s timer. When it fires, toLevelSeletion loads the next scene and hides the advert.
 */
#include "menus/ModeSelection.hpp"

#include "ads/VorlixAdHandler.hpp"
#include "menus/MenuSteps.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/SceneManager.hpp"
#include "state/GameConstants.hpp"

void ModeSelection::Start() {
    VorlixAdHandler::showBanner();
    eng::Screen::orientation = eng::Screen::Orientation::LandscapeLeft;
}

void ModeSelection::muddyTrack() { chooseMode(1, "MUDDY"); }

void ModeSelection::snowTrack() { chooseMode(2, "SNOW"); }

void ModeSelection::chooseMode(int mode, const char* line) {
    // Has to be set before the scene changes, because LevelSelection picks its unlock counter by
    // this value.
    GameConstants::activeMode = mode;
    Invoke(&ModeSelection::toLevelSeletion, kSceneDelay);
    menus::show(loading, true);
    VorlixAdHandler::showMREC();
    eng::Debug::Log(line);
}

void ModeSelection::toLevelSeletion() {
    // In the timed path the click sounds when the timer fires, not at the press.
    menus::click(btnSound);
    eng::SceneManager::LoadScene("LevelSelection");
    VorlixAdHandler::hideMREC();
}

void ModeSelection::toMainMenu() {
    menus::click(btnSound);
    eng::SceneManager::LoadScene("MainMenu");
}

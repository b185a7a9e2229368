/*
 * Gates the levels of the active mode by a stored counter. Start hides the locks the counter
 * covers; a press goes through selectLevel, which checks the same counter, stores the level in
 * GameConstants and starts the delayed way to the showroom: toCharacterSelection, showAd after 1.5
 * s, changeScene 1.5 s later. The other ways out start loading their scene at once.
 */
#include "menus/LevelSelection.hpp"

#include "ads/VorlixAdHandler.hpp"
#include "menus/MenuSteps.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/core/Time.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "state/GameConstants.hpp"

void LevelSelection::Start() {
    // Only the unlocked levels lose their lock; the scene leaves every lock shown.
    if (GameConstants::activeMode == 1 || GameConstants::activeMode == 2) {
        // The counter is the highest open level, 1 when nothing is stored. With 3 stored, indexes
        // 0 to 2 lose their lock, which opens levels 1 to 3.
        int counter = eng::PlayerPrefs::GetInt(GameConstants::unlockKey(GameConstants::activeMode), 1);
        for (std::size_t i = 0; i < locks.size(); ++i)
            if (static_cast<int>(i) < counter) menus::show(locks[i], false);
    }
    eng::AudioListener::setPause(false);
    eng::Time::setTimeScale(1);
}

void LevelSelection::selectLevel(int num) {
    menus::click(btnSound);
    // Stays false for a mode other than 1 or 2, so such a press ends after the click, without a
    // panel.
    bool open = false;
    if (GameConstants::activeMode == 1)
        open = checkIfLocked(num);
    else if (GameConstants::activeMode == 2)
        open = checkIfLocked1(num);
    if (!open) return;
    menus::show(selectionBtn, true);
    GameConstants::activeLevel = num;
    toCharacterSelection();
}

// On refusal, swaps the select button for the locked panel. With 3 stored, level 3 passes and
// level 4 is refused.
bool LevelSelection::unlocked(const std::string& counterKey, int level) {
    if (eng::PlayerPrefs::GetInt(counterKey, 1) < level) {
        menus::show(lockedPanel, true);
        menus::show(selectionBtn, false);
        return false;
    }
    return true;
}

// True means the level may be played.
bool LevelSelection::checkIfLocked(int leveltoCheck) { return unlocked(GameConstants::unlockedLevels, leveltoCheck); }

bool LevelSelection::checkIfLocked1(int leveltoCheck) { return unlocked(GameConstants::unlockedLevels1, leveltoCheck); }

void LevelSelection::toCharacterSelection() {
    menus::click(btnSound);
    menus::show(loading, true);
    Invoke(&LevelSelection::showAd, kAdDelay);
    VorlixAdHandler::showMREC();
}

// Shows nothing itself: it is the middle link of the chain and adds the second 1.5 s.
void LevelSelection::showAd() { Invoke(&LevelSelection::changeScene, kSceneDelay); }

void LevelSelection::changeScene() {
    eng::SceneManager::LoadScene("CharacterSelection");
    VorlixAdHandler::hideMREC();
}

void LevelSelection::toGamePlay() {
    menus::click(btnSound);
    menus::show(loading, true);
    eng::SceneManager::LoadScene("GamePlay");
}

void LevelSelection::LoadScreen() { StartCoroutine(loadingRoutine()); }

// Yields once a frame until the load reports done; a null operation ends it at once.
eng::Routine LevelSelection::loadingRoutine() {
    menus::show(loading, true);
    async = eng::SceneManager::LoadSceneAsync("GamePlay");
    while (async && !async->isDone) co_await eng::NextFrame();
}

void LevelSelection::toVehicleSelection() {
    menus::click(btnSound);
    menus::show(loading, true);
    eng::SceneManager::LoadScene("VehicleSelection");
}

void LevelSelection::toModeSelection() {
    menus::click(btnSound);
    eng::SceneManager::LoadScene("ModeSelection");
}

void LevelSelection::toMainMenu() {
    menus::click(btnSound);
    eng::SceneManager::LoadScene("MainMenu");
}

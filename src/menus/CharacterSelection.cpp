/*
 * Supplies the showroom base with bike prices and stock, and goes on to the rider choice through
 * one timed call, with the loading panel and the MREC up during the wait.
 */
#include "menus/CharacterSelection.hpp"

#include "ads/VorlixAdHandler.hpp"
#include "menus/MenuSteps.hpp"
#include "platform/core/SceneManager.hpp"
#include "state/GameConstants.hpp"

CharacterSelection::CharacterSelection() { prices = {0, 4000, 12000, 20000, 30000, 40000, 50000, 60000, 75000, 90000}; }

// Passing addresses lets the base class work on the shared selection itself rather than on a copy.
Showroom::Stock CharacterSelection::stock() const {
    return {&GameConstants::activeCharacter, &GameConstants::carKey,
            "You have successfully unlocked this Trail Bike !!",
            "Not have enough Coins to Purchase this Trail Bike !!   ", true};
}

void CharacterSelection::toBikerSelection() {
    menus::click(btnSound);
    menus::show(loading, true);
    Invoke(&CharacterSelection::changeScene, kSceneDelay);
    VorlixAdHandler::showMREC();
}

void CharacterSelection::changeScene() {
    eng::SceneManager::LoadScene("BikerSelection");
    // Pairs with the showMREC call in toBikerSelection.
    VorlixAdHandler::hideMREC();
}

void CharacterSelection::toLevelSelection() {
    GameConstants::activeCharacter = currentCharacter;
    leaveFor("LevelSelection");
}

void CharacterSelection::toGamePlay() {
    menus::show(loading, true);
    // Stored before leaveFor, so the shared state already holds the choice when the scene change
    // is requested.
    GameConstants::activeCharacter = currentCharacter;
    leaveFor("GamePlay");
}

void CharacterSelection::toMainMenu() { leaveFor("MainMenu"); }

void CharacterSelection::toModeSelection() { leaveFor("ModeSelection"); }

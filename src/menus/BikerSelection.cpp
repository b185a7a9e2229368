/*
 * Supplies the showroom base with prices and stock, and leads from the rider choice to the race
 * through a chain of timed calls: toGamePlay, then showAd, then changeScene. The other exits hand
 * a scene name to leaveFor.
 */
#include "menus/BikerSelection.hpp"

#include "ads/VorlixAdHandler.hpp"
#include "menus/MenuSteps.hpp"
#include "platform/core/SceneManager.hpp"
#include "state/GameConstants.hpp"

// Index 0 is rider 1, so the two leading zeros are what open riders 1 and 2.
BikerSelection::BikerSelection() { prices = {0, 0, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000}; }

Showroom::Stock BikerSelection::stock() const {
    return {&GameConstants::activePlayer, &GameConstants::bikerKey, "You have successfully unlocked this Character !!",
            "Not have enough Coins to Purchase this Character !!   ", false};
}

void BikerSelection::toGamePlay() {
    menus::click(btnSound);
    GameConstants::activePlayer = currentCharacter;
    menus::show(loading, true);
    // The second wait starts only when showAd runs: 1.5 s to the ad, then 1.5 s more to the scene.
    Invoke(&BikerSelection::showAd, kAdDelay);
    VorlixAdHandler::showMREC();
}

void BikerSelection::showAd() {
    VorlixAdHandler::showPlayButtonInterstitial();
    Invoke(&BikerSelection::changeScene, kSceneDelay);
}

void BikerSelection::changeScene() {
    eng::SceneManager::LoadScene("GamePlay");
    // Takes down the MREC that toGamePlay put up.
    VorlixAdHandler::hideMREC();
}

void BikerSelection::toLevelSelection() {
    GameConstants::activePlayer = currentCharacter;
    leaveFor("LevelSelection");
}

void BikerSelection::toMainMenu() { leaveFor("MainMenu"); }

void BikerSelection::toModeSelection() { leaveFor("ModeSelection"); }

void BikerSelection::toCharacterSelection() { leaveFor("CharacterSelection"); }

void BikerSelection::toBikerSelection() { leaveFor("BikerSelection"); }

/*
 * Turns 1-based bike, rider and mode numbers into references to the shared preference keys, and
 * writes the mutable statics that the scenes share. The lookups go through tables of pointers, so
 * a caller gets the key object itself and not a copy. A number outside a table yields a shared
 * fallback string instead of an out-of-bounds read.
 */
#include "state/GameConstants.hpp"

#include "platform/core/DataFile.hpp"

namespace {
// Holds addresses, not copies, so the table never depends on whether the key strings have been
// constructed yet.
const std::array<const std::string*, 10>& cars() {
    static const std::array<const std::string*, 10> keys = {
        &GameConstants::car1, &GameConstants::car2, &GameConstants::car3, &GameConstants::car4, &GameConstants::car5,
        &GameConstants::car6, &GameConstants::car7, &GameConstants::car8, &GameConstants::car9, &GameConstants::car10};
    return keys;
}
const std::array<const std::string*, 10>& bikers() {
    static const std::array<const std::string*, 10> keys = {
        &GameConstants::biker1, &GameConstants::biker2, &GameConstants::biker3, &GameConstants::biker4,
        &GameConstants::biker5, &GameConstants::biker6, &GameConstants::biker7, &GameConstants::biker8,
        &GameConstants::biker9, &GameConstants::biker10};
    return keys;
}
// Returned by reference for numbers out of range, so it has to outlive every caller.
const std::string kNone;
}  // namespace

// The range check comes before the index: 10 reads entry 9, while 0 and 11 give kNone.
const std::string& GameConstants::carKey(int n) { return n >= 1 && n <= 10 ? *cars()[n - 1] : kNone; }
const std::string& GameConstants::bikerKey(int n) { return n >= 1 && n <= 10 ? *bikers()[n - 1] : kNone; }
// Any mode other than 2 falls back to the first counter.
const std::string& GameConstants::unlockKey(int mode) { return mode == 2 ? unlockedLevels1 : unlockedLevels; }

void GameConstants::loadStoreLinks() {
    eng::DataFile settings = eng::DataFile::load("settings.json");
    eng::DataNode store = settings.root()["store"];
    packageName = store.string("packageName");
    moreAppsLink = store.string("moreAppsLink");
    // Needs packageName, so it has to follow that assignment.
    rateUsLink = store.string("appDetailsPrefix") + packageName;
}

// These values repeat the header's initialisers by hand, so a changed default or a new field must
// be edited in both places.
void GameConstants::resetToInitial() {
    activeLevel = 1; activeMode = 1; activePlayer = 1; activeCharacter = 1; activeReward = 1;
    isLevelComplete = false; isLevelFail = false; enemyDeadCount = 0; isDead = false; hitCount = 0;
    pauseCheck = false; isBoatActive = false; firstObjectiveCleared = false; secondObjectiveCleared = false;
    thirdObjectiveCleared = false; lastEnemyCheck = false;
    rateUsCount = 0; policyPanelOn = false; firstTimeCheck = false; entryCheck = false; drillerCheck = false;
    parkingCount = 0; bombCount = 0; toggleAdCheck = 1; privacyCount = 0; activeScene = 1; bulletCount = 0;
    throttle = 0;
    unlockCar1 = unlockCar2 = unlockCar3 = shootCannon = restoreShoot = isRoboActive = isCarActive = false;
    fourthObjectiveCleared = fifthObjectiveCleared = sixthObjectiveCleared = seventhObjectiveCleared = false;
    eighthObjectiveCleared = ninthObjectiveCleared = tenthObjectiveCleared = eleventhObjectiveCleared = false;
    twelthObjectiveCleared = thirteenObjectiveCleared = enemyDeadCheck = snowCheck = basketCheck = false;
    checkGT = levelEnd = soundCheck = isMale = oneTimeAdCheck = firstTimeAdCheck = false;
    showBanner = true;
    riderCount = {1, 1, 2, 1, 2, 2, 3, 2, 3, 2, 3, 1, 4, 5, 5};
}

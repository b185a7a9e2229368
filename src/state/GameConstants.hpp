#pragma once
/// The state every scene shares for the life of the app process: the player's choices, the race-end
/// flags, one-shot guards, the names of the stored-progress keys and the store links. Never instantiated;
/// nothing here is saved (progress goes to the preference store under the key names below).
#include <array>
#include <string>

struct GameConstants {
    GameConstants() = delete;

    // Choices and pending reward.
    static inline int activeLevel = 1;      ///< level being raced, 1 to 16 within the mode
    static inline int activeMode = 1;       ///< 1 = muddy track, 2 = snow track
    static inline int activePlayer = 1;     ///< rider 1 to 10 (odd male, even female)
    static inline int activeCharacter = 1;  ///< bike 1 to 10
    static inline int activeReward = 1;     ///< owed by the rewarded ad: 1 = skip level, 2 = double coins

    // Race state, cleared at every race start.
    static inline bool isLevelComplete = false;
    static inline bool isLevelFail = false;
    static inline int enemyDeadCount = 0;
    static inline bool isDead = false;
    static inline int hitCount = 0;
    static inline bool pauseCheck = false;
    static inline bool isBoatActive = false;
    static inline bool firstObjectiveCleared = false;
    static inline bool secondObjectiveCleared = false;
    static inline bool thirdObjectiveCleared = false;
    static inline bool lastEnemyCheck = false;

    // Menus, ads and props.
    static inline int rateUsCount = 0;
    static inline bool policyPanelOn = false;
    static inline bool firstTimeCheck = false;
    static inline bool entryCheck = false;
    static inline bool drillerCheck = false;

    // Preference keys: each field's value is its own name.
    static inline const std::string unlockedLevels = "unlockedLevels";
    static inline const std::string unlockedLevels1 = "unlockedLevels1";
    static inline const std::string privacy = "privacy";
    static inline const std::string rateUs = "rateUs";
    static inline const std::string car1 = "car1", car2 = "car2", car3 = "car3", car4 = "car4", car5 = "car5",
                                    car6 = "car6", car7 = "car7", car8 = "car8", car9 = "car9", car10 = "car10";
    static inline const std::string biker1 = "biker1", biker2 = "biker2", biker3 = "biker3", biker4 = "biker4",
                                    biker5 = "biker5", biker6 = "biker6", biker7 = "biker7", biker8 = "biker8",
                                    biker9 = "biker9", biker10 = "biker10";
    static inline const std::string currency = "currency";
    static inline const std::string playerName = "playerName";
    static inline const std::string playerChecked = "playerChecked";
    static inline const std::string startCheck = "startCheck";

    // Store links, from data/settings.json ("store").
    static inline std::string packageName;
    static inline std::string moreAppsLink;
    static inline std::string rateUsLink;  ///< the store's app-details prefix followed by packageName

    // Declared for the scenes' editors; no operation reads or changes them after start-up.
    static inline int parkingCount = 0;
    static inline int bombCount = 0;
    static inline int toggleAdCheck = 1;
    static inline int privacyCount = 0;
    static inline int activeScene = 1;
    static inline int bulletCount = 0;
    static inline float throttle = 0;
    static inline bool unlockCar1 = false, unlockCar2 = false, unlockCar3 = false, shootCannon = false,
                       restoreShoot = false, isRoboActive = false, isCarActive = false, fourthObjectiveCleared = false,
                       fifthObjectiveCleared = false, sixthObjectiveCleared = false, seventhObjectiveCleared = false,
                       eighthObjectiveCleared = false, ninthObjectiveCleared = false, tenthObjectiveCleared = false,
                       eleventhObjectiveCleared = false, twelthObjectiveCleared = false,
                       thirteenObjectiveCleared = false, enemyDeadCheck = false, snowCheck = false,
                       basketCheck = false, checkGT = false, levelEnd = false, soundCheck = false, isMale = false,
                       oneTimeAdCheck = false, firstTimeAdCheck = false;
    static inline bool showBanner = true;
    static inline std::array<int, 15> riderCount = {1, 1, 2, 1, 2, 2, 3, 2, 3, 2, 3, 1, 4, 5, 5};

    /// The key of bike `n` ("car2") and of rider `n` ("biker3").
    static const std::string& carKey(int n);
    static const std::string& bikerKey(int n);
    /// The unlock counter key of a track mode: "unlockedLevels" (1) or "unlockedLevels1" (2).
    static const std::string& unlockKey(int mode);

    /// Reads the store links from data/settings.json; a missing or damaged file stops with a message
    /// naming it and the field.
    static void loadStoreLinks();
    /// Puts every field back to its value at app start (tests; the app never needs it).
    static void resetToInitial();
};

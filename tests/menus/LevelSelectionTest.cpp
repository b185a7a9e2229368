/*
 * Drives the level and mode screens as a player would: open a scene, press buttons by name, let
 * time pass, then look at what is shown and which scene is active. The chosen mode and level are
 * static values in GameConstants and the unlock counters sit in the preference store, so the tests
 * set what they depend on before opening a scene. Delayed scene changes are checked just before
 * and just after the three-second mark.
 */
#include "MenuFixture.hpp"

#include "menus/LevelSelection.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/media/AudioSource.hpp"

namespace {

using LevelSelectionTest = MenuFixture;

// Path of the lock under a level's button: lock(3) gives "Level 3/Lock".
std::string lock(int level) { return "Level " + std::to_string(level) + "/Lock"; }

TEST_F(LevelSelectionTest, LocksFollowEachModesOwnCounter) {
    struct Case {
        int mode;
        int muddy, snow;  // stored counters, 0 = absent
        int lastOpen;     // levels 1..lastOpen have no lock
    };
    // Absent counters still leave level 1 open. {2, 5, 0, 1} shows that the muddy counter opens
    // nothing in mode 2, {2, 1, 9, 9} that the snow counter does, and {1, 17, 0, 16} that a
    // counter beyond the last level just opens all sixteen.
    const Case cases[] = {{1, 0, 0, 1}, {2, 0, 0, 1}, {1, 5, 0, 5}, {2, 5, 0, 1}, {2, 1, 9, 9}, {1, 17, 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", counters " + std::to_string(c.muddy) + "/" +
                     std::to_string(c.snow));
        // Wiped for each case, because a 0 below is skipped rather than stored and would otherwise
        // leave the previous case's counter in place.
        eng::PlayerPrefs::DeleteAll();
        if (c.muddy) store(GameConstants::unlockedLevels, c.muddy);
        if (c.snow) store(GameConstants::unlockedLevels1, c.snow);
        GameConstants::activeMode = c.mode;
        GameConstants::activeLevel = 1;
        open("LevelSelection");
        for (int n = 1; n <= 16; ++n) EXPECT_EQ(shown(lock(n)), n > c.lastOpen) << "level " << n;
        // With all sixteen open there is no locked level to press; otherwise the first locked one
        // is tried, right at the boundary.
        if (c.lastOpen < 16) {
            press("Level " + std::to_string(c.lastOpen + 1));
            EXPECT_TRUE(shown("Locked Panel"));
            EXPECT_FALSE(shown("Selection"));
            EXPECT_EQ(GameConstants::activeLevel, 1) << "a refused level is not chosen";
            // Longer than the three seconds an accepted choice takes, so a scene change wrongly
            // scheduled by the refused press would show.
            advance(4);
            EXPECT_EQ(scene(), "LevelSelection");
            press("Locked Panel/OK");
        }
        press("Level " + std::to_string(c.lastOpen));
        EXPECT_FALSE(shown("Locked Panel"));
        EXPECT_TRUE(shown("Selection"));
        EXPECT_EQ(GameConstants::activeLevel, c.lastOpen);
    }
}

TEST_F(LevelSelectionTest, AnAcceptedLevelLoadsTheBikeShowroomAtThreeSecondsWithOnlyTheMediumRectangle) {
    startAds();
    GameConstants::activeMode = 1;
    open("LevelSelection");
    press("Level 1");
    EXPECT_TRUE(shown("Loading"));
    EXPECT_TRUE(mrecVisible());
    // 2.85 s is still short of the change; the further 0.2 s makes 3.05 s and passes it.
    advance(2.85);
    EXPECT_EQ(scene(), "LevelSelection");
    EXPECT_FALSE(fullScreenAdvert()) << "no full-screen advert on the way to the showroom";
    advance(0.2);
    EXPECT_EQ(scene(), "CharacterSelection");
    EXPECT_FALSE(mrecVisible());
    EXPECT_FALSE(fullScreenAdvert());
}

TEST_F(LevelSelectionTest, ModeButtonsChooseTheModeAndLoadLevelsThreeSecondsLaterClickingThen) {
    const std::pair<const char*, int> cases[] = {{"Muddy Track", 1}, {"Snow Track", 2}};
    for (auto [button, mode] : cases) {
        // Neither button's mode, so the value checked below must come from the press and not from
        // the case before.
        GameConstants::activeMode = 0;
        open("ModeSelection");
        auto* click = eng::Object::FindObjectOfType<eng::AudioSource>();
        ASSERT_NE(click, nullptr);
        press(button);
        EXPECT_EQ(GameConstants::activeMode, mode);
        EXPECT_TRUE(shown("Loading"));
        EXPECT_EQ(click->playCount(), 0) << "the click plays at the scene change";
        advance(2.9);
        EXPECT_EQ(scene(), "ModeSelection");
        advance(0.15);
        EXPECT_EQ(scene(), "LevelSelection");
    }
}

TEST_F(LevelSelectionTest, FewerLocksThanTheCounterAreAllHiddenAndNothingFails) {
    eng::Scene& s = engine.activeScene();
    (void)s;
    engine.registerScene("ShortList", [](eng::Scene& scene) {
        LevelSelection& l = scene.CreateGameObject("LevelSelection").AddComponent<LevelSelection>();
        for (int i = 0; i < 3; ++i) l.locks.push_back(&scene.CreateGameObject("Lock " + std::to_string(i)));
    });
    // Ten open levels against three locks: hiding locks by the counter alone would run past the
    // end of the list.
    store(GameConstants::unlockedLevels, 10);
    open("ShortList");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown("Lock " + std::to_string(i)));
}

}  // namespace

/*
 * Covers the main menu and the splash before it: seeding the store, the coin label, the back key,
 * timed scene changes, the music object and the store links. Tests act through the fixture's
 * buttons and clock and read back shown objects, stored preferences and engine state. Much of that
 * state is global and outlives a scene, so several tests open the menu again on purpose to see
 * what is kept and what is reset.
 */
#include "MenuFixture.hpp"

#include "menus/BgSoundController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"

namespace {

class MainMenuTest : public MenuFixture {
protected:
    // Holds Escape for one frame and lets go for another, so that a second call is a new press and
    // not the same one held on.
    void backKey() {
        eng::VirtualInput::SetKey(eng::KeyCode::Escape, true);
        frame();
        eng::VirtualInput::SetKey(eng::KeyCode::Escape, false);
        frame();
    }
};

TEST_F(MainMenuTest, FirstLaunchSeedsTheStoreAndALaterLaunchKeepsItButTheName) {
    open("MainMenu");
    EXPECT_EQ(stored(GameConstants::unlockedLevels), 1);
    EXPECT_EQ(stored(GameConstants::unlockedLevels1), 1);
    EXPECT_EQ(stored(GameConstants::currency), 0);
    EXPECT_EQ(eng::PlayerPrefs::GetString(GameConstants::playerName), "Me");
    EXPECT_EQ(stored(GameConstants::playerChecked), 1);
    EXPECT_FALSE(shown("Name Dialog"));

    // These differ from the first launch's 1, 1 and 0, so seeding a second time would be noticed.
    store(GameConstants::unlockedLevels, 5);
    store(GameConstants::unlockedLevels1, 3);
    store(GameConstants::currency, 777);
    eng::PlayerPrefs::SetString(GameConstants::playerName, "Zed");
    open("MainMenu");
    EXPECT_EQ(stored(GameConstants::unlockedLevels), 5);
    EXPECT_EQ(stored(GameConstants::unlockedLevels1), 3);
    EXPECT_EQ(stored(GameConstants::currency), 777);
    EXPECT_EQ(eng::PlayerPrefs::GetString(GameConstants::playerName), "Me");
}

TEST_F(MainMenuTest, CoinLabelGroupsThousands) {
    open("MainMenu");
    // Values on both sides of the first separator: 999 has none, 4000 gets one.
    const std::pair<int, const char*> cases[] = {{0, "0"}, {999, "999"}, {4000, "4,000"}, {90000, "90,000"}};
    for (auto [coins, label] : cases) {
        store(GameConstants::currency, coins);
        // The label follows the store within one frame, without the menu being opened again.
        frame();
        EXPECT_EQ(text("Top Bar/Coins"), label) << coins;
    }
    // A stored text where the coins should be reads as no coins.
    eng::PlayerPrefs::SetString(GameConstants::currency, "lots");
    frame();
    EXPECT_EQ(text("Top Bar/Coins"), "0");
}

TEST_F(MainMenuTest, BackKeyAsksOnlyOnceConsentIsAnswered) {
    startAds();
    open("MainMenu");
    backKey();
    EXPECT_FALSE(shown("Exit Panel")) << "the consent panel is up: the back key does nothing";
    press("Accept");
    backKey();
    EXPECT_TRUE(shown("Exit Panel"));
    EXPECT_TRUE(fullScreenAdvert()) << "the exit interstitial";
    press("Exit Panel/No");
    EXPECT_FALSE(shown("Exit Panel"));
    EXPECT_FALSE(engine.quitting());
    // No closed the panel, so it takes another back key to reach Yes.
    backKey();
    press("Exit Panel/Yes");
    EXPECT_TRUE(engine.quitting());
}

TEST_F(MainMenuTest, PlayLoadsModeSelectionThreeSecondsLaterWithOrWithoutAdverts) {
    // The pass without adverts has to come first, since nothing in the loop stops them once they
    // are started.
    for (bool ads : {false, true}) {
        SCOPED_TRACE(ads ? "adverts started" : "no adverts");
        if (ads) startAds();
        open("MainMenu");
        press("Play");
        EXPECT_TRUE(shown("Loading"));
        EXPECT_EQ(mrecVisible(), ads);
        // The steps add up to 1.45, 1.55, 2.85 and 3.05 s after the press, one pair around the
        // interstitial and one around the scene change.
        advance(1.45);
        EXPECT_FALSE(fullScreenAdvert());
        advance(0.1);
        EXPECT_EQ(fullScreenAdvert(), ads) << "the play-button interstitial at 1.5 s";
        advance(1.3);
        EXPECT_EQ(scene(), "MainMenu");
        advance(0.2);  // 3 s after the press, within the frame of each scheduled step
        EXPECT_EQ(scene(), "ModeSelection");
        EXPECT_FALSE(mrecVisible());
    }
}

TEST_F(MainMenuTest, SceneChangeOfAMenuLeftEarlierNeverFires) {
    open("MainMenu");
    press("Play");
    advance(1);
    // Leaves one second into Play's three-second wait. The four seconds that follow reach 5 s
    // after the press, well past the moment ModeSelection would have loaded.
    press("Garage");
    EXPECT_EQ(scene(), "VehicleSelection");
    advance(4);
    EXPECT_EQ(scene(), "VehicleSelection");
}

TEST_F(MainMenuTest, OneMusicKeeperHowEverOftenTheMenusAreVisited) {
    open("Splash");
    // Kept as a pointer to compare identity: one keeper per scene is not enough, it must be the
    // same object, or the music would start over.
    eng::GameObject* first = eng::GameObject::FindWithTag("Music");
    ASSERT_NE(first, nullptr);
    // Ends with MainMenu twice in a row, so reloading the scene already open is covered as well.
    for (const char* s : {"MainMenu", "ModeSelection", "MainMenu", "LevelSelection", "MainMenu", "MainMenu"}) {
        open(s);
        frame();
        EXPECT_EQ(eng::GameObject::FindGameObjectsWithTag("Music").size(), 1u) << s;
        EXPECT_EQ(eng::GameObject::FindWithTag("Music"), first) << "the first keeper plays on";
    }
    EXPECT_EQ(BgSoundController::Instance(), first->GetComponent<BgSoundController>());
}

TEST_F(MainMenuTest, ComingBackFromAPausedRaceRunsTimeAndSoundAgain) {
    // Time scale and audio pause are global and would carry over from a race left while paused;
    // both are set before the menu opens, which has to undo them.
    eng::Time::setTimeScale(0);
    eng::AudioListener::setPause(true);
    open("MainMenu");
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(eng::AudioListener::pause());
}

TEST_F(MainMenuTest, StoreLinksOpenFromSettings) {
    open("MainMenu");
    press("Settings");
    press("Rate Us");
    press("More Games");
    const auto& opened = eng::Application::openedUrls();
    // Only the last two entries are compared, in the order of the presses, so links opened earlier
    // do not matter.
    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(opened[opened.size() - 2], GameConstants::rateUsLink);
    EXPECT_EQ(opened.back(), GameConstants::moreAppsLink);
}

TEST_F(MainMenuTest, SplashOpensTheMainMenuAfterThreeSeconds) {
    open("Splash");
    // 2.9 s is just short of the change and 3.05 s just past it.
    advance(2.9);
    EXPECT_EQ(scene(), "Splash");
    advance(0.15);
    EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace

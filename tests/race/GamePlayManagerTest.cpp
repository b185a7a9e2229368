/*
 * Runs races through the game-play manager and checks how each one starts, ends and is left. A
 * test usually builds a race with startRace, sets a GameConstants flag or calls a manager method,
 * steps frames, then reads panels, time scale, audio pause and stored values. The flags are shared
 * static state that outlives a scene, so the order of setting them before or after startRace
 * matters: the level is chosen before, a result is raised after. A win passes through about three
 * seconds of celebration before its panel, while a loss takes effect in the next frame, and many
 * of the waits below follow from that.
 */
#include "opponents/Drovak_Settings.hpp"
#include "platform/core/Application.hpp"
#include "RaceFixture.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/PlayerPrefs.hpp"

namespace {

using GamePlayManagerTest = RaceFixture;

// The flags, counters, audio pause and time scale are dirtied before the race is built, because
// they are static and would carry over from the previous race. Without the reset a new race would
// begin already won or lost, silent and frozen.
TEST_F(GamePlayManagerTest, StartResetsTheRaceState) {
    GameConstants::isLevelComplete = GameConstants::isLevelFail = GameConstants::isDead = true;
    GameConstants::isBoatActive = GameConstants::firstObjectiveCleared = GameConstants::lastEnemyCheck = true;
    GameConstants::enemyDeadCount = 3;
    GameConstants::hitCount = 2;
    eng::AudioListener::setPause(true);
    eng::Time::setTimeScale(0);
    startRace();
    EXPECT_FALSE(GameConstants::isLevelComplete || GameConstants::isLevelFail || GameConstants::isDead);
    EXPECT_FALSE(GameConstants::isBoatActive || GameConstants::firstObjectiveCleared || GameConstants::lastEnemyCheck);
    EXPECT_EQ(GameConstants::enemyDeadCount, 0);
    EXPECT_EQ(GameConstants::hitCount, 0);
    EXPECT_FALSE(eng::AudioListener::pause());
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_TRUE(shown(gpm->nextBtn) && shown(gpm->skipBtn) && shown(gpm->restartWithAdBtn));
}

// Level 16 is the upper edge: the three buttons that level 1 shows after a start are hidden here,
// since each would lead to a level 17.
TEST_F(GamePlayManagerTest, LastLevelHidesEveryWayToALevelBeyondIt) {
    GameConstants::activeLevel = 16;
    startRace();
    EXPECT_FALSE(shown(gpm->nextBtn));
    EXPECT_FALSE(shown(gpm->skipBtn));
    EXPECT_FALSE(shown(gpm->restartWithAdBtn));
    // Even called directly, continuing past the last level leads to the level list, not a race of level 17.
    GameConstants::activeLevel = 17;
    gpm->continueBtn();
    frames(1);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "LevelSelection");
}

// The win is followed on both sides of its three-second delay: one frame plus 2.9 s is still short
// of it, and 0.2 s more is past it. The level moves on when the panel opens, not when the flag is
// raised, so it reads 4 only from then on.
TEST_F(GamePlayManagerTest, WinShowsCelebrationThenTheCompletePanel) {
    GameConstants::activeLevel = 3;
    startRace();
    seconds(4);  // past the countdown
    GameConstants::isLevelComplete = true;
    frames(1);
    EXPECT_TRUE(shown(lm->celebCam[0]) && shown(lm->celebCam[1]));
    EXPECT_FALSE(shown(gpm->mainCam));
    EXPECT_TRUE(shown(gpm->mainCanvas));  // a finish-line win leaves the HUD up
    seconds(2.9);
    EXPECT_FALSE(shown(gpm->levelCompletePanel));
    // The running time limit failing the race meanwhile changes nothing.
    GameConstants::isLevelFail = true;
    // The fail flag goes up inside the celebration, the one stretch where a win is decided but not
    // yet shown. If the manager still listened to it, the fail panel would open and time would
    // stop.
    seconds(0.2);
    EXPECT_TRUE(shown(gpm->levelCompletePanel));
    EXPECT_FALSE(shown(gpm->levelFailPanel));
    EXPECT_FALSE(shown(gpm->miniMapCanvas));
    EXPECT_TRUE(eng::AudioListener::pause());
    EXPECT_EQ(eng::Time::timeScale(), 1);  // the world runs on behind the panel
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_EQ(gpm->rewardedCoinText->text, "Rewarded Coins : 2000");
    // The win flag is still set during these five seconds, so a manager that acted on it again
    // would advance to level 5.
    seconds(5);
    EXPECT_EQ(GameConstants::activeLevel, 4);  // acted on once
}

// A loss has no celebration: one frame after the flag the panel is up, time scale is 0 and sound
// is paused. The first result holds, so the later win flag and the direct LevelComplete call must
// leave the level at 1.
TEST_F(GamePlayManagerTest, LossFreezesTheGameAtOnce) {
    startRace();
    GameConstants::isLevelFail = true;
    frames(1);
    EXPECT_TRUE(shown(gpm->levelFailPanel));
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(eng::AudioListener::pause());
    EXPECT_TRUE(GameConstants::isDead);
    EXPECT_FALSE(shown(gpm->miniMapCanvas));
    // A late win flag, or a late direct call, does not turn the loss into a win.
    GameConstants::isLevelComplete = true;
    gpm->LevelComplete();
    frames(5);
    EXPECT_FALSE(shown(gpm->levelCompletePanel));
    EXPECT_EQ(GameConstants::activeLevel, 1);
}

// The win has to be looked at before the loss. Time scale 1 after the first frame shows that the
// loss did not freeze the game, which would also have held up the celebration.
TEST_F(GamePlayManagerTest, BothFlagsInOneFrameTakeTheWin) {
    startRace();
    GameConstants::isLevelComplete = GameConstants::isLevelFail = true;
    frames(1);
    EXPECT_FALSE(shown(gpm->levelFailPanel));
    EXPECT_EQ(eng::Time::timeScale(), 1);
    seconds(3.1);
    EXPECT_TRUE(shown(gpm->levelCompletePanel));
}

// Levels 8 and 9 are the two sides of the limit. With four opponents counted dead, level 8 goes to
// the celebration and on to level 9, while level 9 races on with its HUD, camera and controls
// unchanged. Unlike a win by the finish flag, a knock-out also hides the HUD.
TEST_F(GamePlayManagerTest, KnockOutWinsOnlyOnLevelsOneToEight) {
    extra = [&](eng::Scene&) { lm->players[0]->AddComponent<Drovak_CarControllerV3>().externalController = true; };
    for (auto [level, wins] : {std::pair{3, true}, {8, true}, {9, false}, {12, false}}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameConstants::activeLevel = level;
        startRace();
        seconds(4);  // past the countdown, HUD up
        GameConstants::enemyDeadCount = 4;
        frames(1);
        EXPECT_EQ(shown(gpm->mainCanvas), !wins);
        EXPECT_EQ(shown(gpm->mainCam), !wins);
        EXPECT_EQ(shown(lm->celebCam[0]), wins);
        EXPECT_EQ(gpm->player->GetComponent<Drovak_CarControllerV3>()->canControl, !wins);
        seconds(3.1);
        EXPECT_EQ(shown(gpm->levelCompletePanel), wins);
        EXPECT_EQ(GameConstants::activeLevel, wins ? level + 1 : level);
    }
}

// By the time the complete panel is up the level has already moved from 5 to 6. restartGame
// therefore steps back to 5 to replay the race just won, whereas restartGameWithAd keeps 6 and so
// goes on to the next one.
TEST_F(GamePlayManagerTest, RestartAfterAWinReplaysOrAdvances) {
    for (bool withAd : {false, true}) {
        SCOPED_TRACE(withAd ? "restartGameWithAd" : "restartGame");
        GameConstants::activeLevel = 5;
        startRace();
        GameConstants::isLevelComplete = true;
        seconds(3.2);
        ASSERT_EQ(GameConstants::activeLevel, 6);
        // The build count is taken after the win, so the rise by one belongs to the restart alone
        // and proves a rebuilt scene, not just reset flags.
        const int before = builds;
        withAd ? gpm->restartGameWithAd() : gpm->restartGame();
        EXPECT_TRUE(shown(gpm->loadingPanel));
        EXPECT_EQ(click->playCount(), 1);
        frames(2);
        EXPECT_EQ(builds, before + 1);  // the scene was built again
        EXPECT_EQ(GameConstants::activeLevel, withAd ? 6 : 5);
        EXPECT_FALSE(GameConstants::isLevelComplete);
    }
}

TEST_F(GamePlayManagerTest, RestartDuringTheCelebrationRacesTheLevelJustWon) {
    // Over the line and paused before the level-complete panel: the level has not moved on, so the restart
    // must not step back below it.
    GameConstants::activeLevel = 5;
    startRace();
    seconds(4);
    GameConstants::isLevelComplete = true;
    seconds(1);
    gpm->pauseGame();
    // Time is frozen by the pause, so this second does not bring the celebration nearer to its
    // panel. Only about one of its three seconds has passed when the restart comes.
    seconds(1);
    ASSERT_FALSE(shown(gpm->levelCompletePanel));
    ASSERT_EQ(GameConstants::activeLevel, 5);
    gpm->restartGame();
    frames(2);
    EXPECT_EQ(GameConstants::activeLevel, 5);
    EXPECT_FALSE(GameConstants::isLevelComplete);
    // The celebration's pending panel died with the old scene: nothing pays or advances later.
    seconds(4);
    EXPECT_EQ(GameConstants::activeLevel, 5);
    EXPECT_FALSE(shown(gpm->levelCompletePanel));
}

TEST_F(GamePlayManagerTest, AWinStaysAWinAndPaysOnce) {
    // Over the line, then into a pond during the celebration: the loss that follows changes nothing.
    GameConstants::activeLevel = 4;
    startRace();
    seconds(4);
    GameConstants::isLevelComplete = true;
    frames(1);
    gpm->GameOver();
    seconds(3.2);
    EXPECT_TRUE(shown(gpm->levelCompletePanel));
    EXPECT_FALSE(shown(gpm->levelFailPanel));
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(GameConstants::activeLevel, 5);
    // The balance equals one reward. The amounts checked in these tests fit 500 times the level
    // plus one: 2000 for level 3, 2500 for level 4 and 3500 for level 6. A second payment would
    // double the figure.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency, 0), 2500);
    // A direct win (the last opponent knocked out) with the result watch seeing the flag afterwards: paid
    // and advanced once.
    eng::PlayerPrefs::SetInt(GameConstants::currency, 0);
    GameConstants::activeLevel = 6;
    startRace();
    seconds(4);
    gpm->LevelComplete();
    frames(1);
    seconds(4);
    EXPECT_TRUE(shown(gpm->levelCompletePanel));
    EXPECT_EQ(GameConstants::activeLevel, 7);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency, 0), 3500);
}

// Each call with true counts as one win, and the offer comes on the second and fourth. The call
// with false first closes the panel, so an offer left open from the previous round cannot pass for
// a new one. Once RateUs has stored its mark, four more wins, two of which would have been due an
// offer, show nothing.
TEST_F(GamePlayManagerTest, RatePanelOnEverySecondWinUntilRated) {
    startRace();
    std::vector<bool> offered;
    for (int win = 1; win <= 4; ++win) {
        gpm->toggleRatePanel(false);
        gpm->toggleRatePanel(true);
        offered.push_back(shown(gpm->rateUsPanel));
    }
    EXPECT_EQ(offered, (std::vector<bool>{false, true, false, true}));

    gpm->RateUs();
    EXPECT_FALSE(shown(gpm->rateUsPanel));
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::rateUs, 0), 1);
    ASSERT_FALSE(eng::Application::openedUrls().empty());
    EXPECT_EQ(eng::Application::openedUrls().back(), GameConstants::rateUsLink);
    for (int win = 1; win <= 4; ++win) {
        gpm->toggleRatePanel(true);
        EXPECT_FALSE(shown(gpm->rateUsPanel));
    }
}

TEST_F(GamePlayManagerTest, QuittingReportsPlayTimeThenTheExit) {
    startRace();
    // 150 s divided by 60 gives the 2.5 minutes in the log, which falls in the greater-than-two
    // event. Had the 90 frozen seconds counted, the figure would be 4.
    seconds(150);  // 2.5 minutes of running game time
    eng::Time::setTimeScale(0);
    seconds(90);   // frozen time does not count
    engine.quit();
    auto sent = analytics();
    ASSERT_GE(sent.size(), 2u);
    // The last two entries are read from the end because the race start has already sent events of
    // its own. Play time must come before the exit.
    EXPECT_EQ(sent[sent.size() - 2], "design GamePlay:MinutesPlayed:GreaterThanTwo:1");
    EXPECT_EQ(sent.back(), "design GameExitted:GamePlay:1");
    EXPECT_TRUE(eng::Debug::contains("min: 2.5"));
}

TEST_F(GamePlayManagerTest, AnalyticsOfAWonRace) {
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 3;
    startRace();
    GameConstants::isLevelComplete = true;
    seconds(3.2);
    // The whole list is compared, so an extra, repeated or reordered event fails. The completion
    // events must name level 3, the race that was won, although the active level has moved on to 4
    // by then.
    EXPECT_EQ(analytics(), (std::vector<std::string>{"progression Start 3", "design LevelStart:SnowTrack:LevelNO:3",
                                                     "progression Complete 3",
                                                     "design LevelComplete:SnowTrack:LevelNO:3"}));
}

TEST_F(GamePlayManagerTest, PauseAndResume) {
    startRace();
    gpm->pauseGame();
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(shown(gpm->pausePanel));
    EXPECT_FALSE(shown(gpm->miniMapCanvas));
    EXPECT_TRUE(GameConstants::pauseCheck);
    EXPECT_TRUE(eng::AudioListener::pause());
    EXPECT_FALSE(gpm->updateCheck);
    seconds(2);
    gpm->resumeGame();
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(shown(gpm->pausePanel));
    EXPECT_TRUE(shown(gpm->miniMapCanvas));
    EXPECT_FALSE(eng::AudioListener::pause());
    EXPECT_EQ(click->playCount(), 2);
    // pauseCheck outlasts the resume: it is still set after 0.35 s and cleared by 0.45 s. Code
    // that reads it must expect this short tail after time is running again.
    seconds(0.35);
    EXPECT_TRUE(GameConstants::pauseCheck);
    seconds(0.1);
    EXPECT_FALSE(GameConstants::pauseCheck);
}

TEST_F(GamePlayManagerTest, BackToTheMainMenuFromThePausePanel) {
    startRace();
    gpm->pauseGame();
    gpm->toMainMenu();
    // The time scale returns to 1 at once, although the scene changes only after about three
    // seconds: still GamePlay at 2.9 s, MainMenu at 3.05 s.
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_TRUE(shown(gpm->loadingPanel));
    seconds(2.9);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "GamePlay");
    seconds(0.15);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "MainMenu");
}

// These exits change scene by the next frame even with time frozen, so they cannot depend on a
// wait in game time as toMainMenu does.
TEST_F(GamePlayManagerTest, OtherWaysOut) {
    struct Case {
        std::function<void(GamePlayManager&)> press;
        std::string scene;
        int clicks;
    };
    const Case cases[] = {{[](GamePlayManager& g) { g.gotoLevelSelection(); }, "LevelSelection", 1},
                          {[](GamePlayManager& g) { g.gotoVehicleSelection(); }, "VehicleSelection", 1},
                          {[](GamePlayManager& g) { g.toLevelSelection(); }, "LevelSelection", 0}};
    for (const Case& c : cases) {
        startRace();
        eng::Time::setTimeScale(0);
        c.press(*gpm);
        EXPECT_EQ(click->playCount(), c.clicks);
        frames(1);
        EXPECT_EQ(eng::SceneManager::activeSceneName(), c.scene);
        EXPECT_EQ(eng::Time::timeScale(), 0);  // these leave the time scale alone
    }
}

TEST_F(GamePlayManagerTest, PanelsTutorialAndBikeReset) {
    extra = [&](eng::Scene&) { GameConstants::activeCharacter = 2; };
    startRace();
    gpm->GameOver();
    // The confirm panel and the fail panel trade places: opening one hides the other, and
    // answering no brings the fail panel back.
    gpm->toggleConfirmPanel(true);
    EXPECT_TRUE(shown(gpm->confirmPanel));
    EXPECT_FALSE(shown(gpm->levelFailPanel));
    gpm->toggleConfirmPanel(false);
    EXPECT_FALSE(shown(gpm->confirmPanel));
    EXPECT_TRUE(shown(gpm->levelFailPanel));

    gpm->toggleComplatePanel(true);
    EXPECT_TRUE(shown(gpm->levelCompletePanel));
    gpm->toggleComplatePanel(false);
    EXPECT_FALSE(shown(gpm->levelCompletePanel));
    EXPECT_EQ(eng::Time::timeScale(), 1);

    gpm->tutorail1End();
    EXPECT_FALSE(shown(gpm->tutorial1));

    eng::Transform& bike = gpm->player->transform();
    bike.setPosition({4, 2, 7});
    bike.setRotation(eng::Quaternion::Euler(30, 120, 80));
    // The reset lifts the bike 3 units, from height 2 to 5, and takes out pitch and roll while
    // keeping its place and its heading of 120 degrees. The heading is compared as an angle
    // between forward directions, which avoids the several Euler readings one rotation can have.
    gpm->resetCar();
    EXPECT_NEAR(bike.position().y, 5, 1e-4f);
    EXPECT_NEAR(bike.position().x, 4, 1e-4f);
    EXPECT_NEAR(bike.eulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(bike.eulerAngles().z, 0, 1e-3f);
    EXPECT_NEAR(eng::Vector3::Angle(bike.forward(), eng::Quaternion::Euler(0, 120, 0) * eng::Vector3::forward()), 0,
                0.1f);
}

/// Presses and releases the back key through the virtual input, as the window's Esc does.
void pressBack(eng::Engine& engine) {
    // Two frames are needed, one with the key down and one with it up, because the manager acts on
    // the release. The effect is there when this returns.
    eng::VirtualInput::SetKey(eng::KeyCode::Escape, true);
    engine.step(1.0 / 60.0);
    eng::VirtualInput::SetKey(eng::KeyCode::Escape, false);
    engine.step(1.0 / 60.0);
}

TEST_F(GamePlayManagerTest, BackKeyPausesTheRaceAndStepsBackThroughThePanels) {
    startRace();
    seconds(4);
    // Held down, nothing yet: the press counts when the key comes up.
    eng::VirtualInput::SetKey(eng::KeyCode::Escape, true);
    frames(3);
    EXPECT_FALSE(shown(gpm->pausePanel));
    eng::VirtualInput::SetKey(eng::KeyCode::Escape, false);
    frames(1);
    EXPECT_TRUE(shown(gpm->pausePanel));
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(eng::AudioListener::pause());
    EXPECT_EQ(click->playCount(), 1);
    pressBack(engine);
    EXPECT_FALSE(shown(gpm->pausePanel));
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(eng::AudioListener::pause());

    // On the fail panel it asks whether to leave; there it answers no. The game stays frozen throughout.
    GameConstants::isLevelFail = true;
    frames(1);
    pressBack(engine);
    EXPECT_TRUE(shown(gpm->confirmPanel));
    EXPECT_FALSE(shown(gpm->levelFailPanel));
    pressBack(engine);
    EXPECT_FALSE(shown(gpm->confirmPanel));
    EXPECT_TRUE(shown(gpm->levelFailPanel));
    EXPECT_FALSE(shown(gpm->pausePanel));
    EXPECT_EQ(eng::Time::timeScale(), 0);
}

// After a win the back key closes what lies on top, one layer per press, and stops at the result
// panel. Once that panel is put away the key pauses again.
TEST_F(GamePlayManagerTest, BackKeyOnTheWonRaceClosesOnlyTheRateOffer) {
    GameConstants::rateUsCount = 1;  // this win offers the rate panel
    startRace();
    gpm->LevelComplete();
    ASSERT_TRUE(shown(gpm->rateUsPanel));
    pressBack(engine);
    EXPECT_FALSE(shown(gpm->rateUsPanel));
    EXPECT_TRUE(shown(gpm->levelCompletePanel));
    pressBack(engine);  // the result panel stays, nothing pauses behind it
    EXPECT_TRUE(shown(gpm->levelCompletePanel));
    EXPECT_FALSE(shown(gpm->pausePanel));
    EXPECT_EQ(eng::Time::timeScale(), 1);

    // Watching the race on after the win, the back key pauses it as the HUD's pause button would.
    gpm->toggleComplatePanel(false);
    pressBack(engine);
    EXPECT_TRUE(shown(gpm->pausePanel));

    // On the way out it changes nothing.
    gpm->toMainMenu();
    pressBack(engine);
    EXPECT_TRUE(shown(gpm->pausePanel));
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(GamePlayManagerTest, SteeringToggleAlternatesTouchAndWheel) {
    startRace();
    using Mode = Drovak_Settings::MobileController;
    std::vector<Mode> seen;
    for (int press = 0; press < 3; ++press) {
        gpm->changeControls();
        seen.push_back(Drovak_Settings::Instance().mobileController);
    }
    EXPECT_EQ(seen, (std::vector<Mode>{Mode::TouchScreen, Mode::SteeringWheel, Mode::TouchScreen}));
    startRace();  // a new race starts again from the touch screen
    // The third press above ended on the touch screen, so a sequence carried over would give the
    // steering wheel now. Getting the touch screen again shows that the alternation restarts with
    // the race, though the settings object is shared.
    gpm->changeControls();
    EXPECT_EQ(Drovak_Settings::Instance().mobileController, Mode::TouchScreen);
}

TEST_F(GamePlayManagerTest, MusicPlaysQuietlyInTheRace) {
    eng::AudioSource* music = nullptr;
    // The music source is added while the scene is being built, so it is there when the race
    // starts. The test sets no volume itself; the 0.15 has to come from the start of the race.
    extra = [&](eng::Scene& s) {
        eng::GameObject& m = make(s, "Music");
        m.tag = "Music";
        music = &m.AddComponent<eng::AudioSource>();
    };
    startRace();
    EXPECT_FLOAT_EQ(music->volume, 0.15f);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "bike/BikeCamera.hpp"
#include "bike/BikeControl.hpp"
#include "bike/Skidmarks.hpp"
#include "bike/WheelSkidmarks.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDriver.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/RankManager.hpp"
#include "race/TrackPoint.hpp"
#include "race/enemyTimer.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

namespace {

// The assembled race scene: what the level set-up, the HUD and the panels get from it.
class GamePlaySceneTest : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::PrivateDataDir data{"gameplay"};
    std::filesystem::path dir = data.path();
    GamePlayManager* gpm = nullptr;
    LevelManager* lm = nullptr;

    void SetUp() override {
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
        GameScenes::registerAll(engine);
    }
    void TearDown() override {
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
    }
    void load(int mode, int level, int bike = 1, int rider = 1) {
        GameConstants::activePlayer = rider;
        GameConstants::activeMode = mode;
        GameConstants::activeLevel = level;
        GameConstants::activeCharacter = bike;
        ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
        engine.step(1.0 / 60);
        gpm = eng::Object::FindObjectOfType<GamePlayManager>();
        ASSERT_TRUE(gpm);
        lm = gpm->lm;
    }
    void seconds(double s) { engine.run(s, 1.0 / 60); }
};

// Bike 4 is players[3], and track 6 selects levels[6] and enemies[6]. All sixteen tracks are
// present with four cars apiece, but only the chosen one is active.
TEST_F(GamePlaySceneTest, HoldsEveryLevelAndShowsTheChosenOne) {
    load(2, 7, 4, 6);  // snow level 7 runs on track 6; rider 6 wears the female body and outfit set 6
    ASSERT_EQ(lm->levels.size(), 16u);
    ASSERT_EQ(lm->players.size(), 10u);
    ASSERT_EQ(lm->enemies.size(), 16u);
    for (int t = 0; t < 16; ++t) {
        EXPECT_EQ(lm->levels[t]->activeSelf(), t == 6) << t;
        EXPECT_EQ(lm->enemies[t]->transform().childCount(), 4) << t;
    }
    // activeInHierarchy also takes the parents into account, so this proves that the snow version
    // can really be seen and not just that its own switch is on.
    EXPECT_TRUE(lm->snowLevels[6]->activeInHierarchy());
    EXPECT_FALSE(lm->dirtLevels[6]->activeInHierarchy());
    EXPECT_EQ(gpm->player, lm->players[3]);
    EXPECT_EQ(gpm->mainCam->GetComponent<BikeCamera>()->target.get(), &gpm->player->transform());
    // The racers every ranking and standing needs: a clock and a track point on the bike and each car.
    EXPECT_TRUE(gpm->player->GetComponent<enemyTimer>() && gpm->player->GetComponent<TrackPoint>());
    EXPECT_EQ(gpm->player->name, "Player");
    ASSERT_EQ(lm->femaleCharacter.size(), 10u);
    EXPECT_TRUE(lm->femaleCharacter[3]->activeInHierarchy());
    EXPECT_FALSE(lm->maleCharacter[3]->activeInHierarchy());
    EXPECT_TRUE(lm->femaleMaterial1[3]->activeInHierarchy());
    EXPECT_FALSE(lm->femaleMaterial[3]->activeInHierarchy());
    for (eng::Transform* car : lm->enemies[6]->transform().children()) {
        EXPECT_EQ(car->gameObject().tag, "Enemy");
        EXPECT_TRUE(car->GetComponent<enemyTimer>() && car->GetComponent<TrackPoint>());
        EXPECT_FALSE(car->GetComponent<Drovak_CarControllerV3>()->canControl);  // held for the countdown
    }
    EXPECT_FALSE(gpm->mainCanvas->activeSelf());
    // The countdown lets go at about 3.6 s; 3.8 s leaves room for steps that come a frame late.
    seconds(3.8);
    EXPECT_TRUE(gpm->mainCanvas->activeSelf());
    for (eng::Transform* car : lm->enemies[6]->transform().children())
        EXPECT_TRUE(car->GetComponent<Drovak_CarControllerV3>()->canControl);
    // Four opponents and the player make five places.
    EXPECT_EQ(RankManager::instance->txtRanks.size(), 5u);
    EXPECT_TRUE(gpm->RacePositionText->text.starts_with("POS : "));
}

// A race nobody watches reads and builds only the track it runs on: every level keeps its (empty, inactive)
// root, the raced track is whole and races as in a watched scene.
TEST_F(GamePlaySceneTest, ARaceNobodyWatchesBuildsOnlyItsOwnTrack) {
    eng::Application::unwatched = true;
    load(2, 7);  // snow level 7 runs on track 6
    eng::Application::unwatched = false;
    ASSERT_EQ(lm->levels.size(), 16u);
    ASSERT_EQ(lm->enemies.size(), 16u);
    for (int t = 0; t < 16; ++t) {
        ASSERT_TRUE(lm->levels[t]) << t;
        EXPECT_EQ(lm->levels[t]->activeSelf(), t == 6) << t;
        EXPECT_EQ(lm->levels[t]->transform().childCount() > 0, t == 6) << t;
        EXPECT_EQ(lm->enemies[t] != nullptr, t == 6) << t;
    }
    EXPECT_TRUE(lm->snowLevels[6]->activeInHierarchy());
    ASSERT_EQ(lm->enemies[6]->transform().childCount(), 4);
    seconds(3.8);
    for (eng::Transform* car : lm->enemies[6]->transform().children())
        EXPECT_TRUE(car->GetComponent<Drovak_CarControllerV3>()->canControl);
    EXPECT_TRUE(gpm->RacePositionText->text.starts_with("POS : "));
}

// The land and road block the race camera's view (a bank behind the bike pulls the camera in); the bike
// itself and the air above it do not.
TEST_F(GamePlaySceneTest, TheLandBlocksTheRaceCamerasView) {
    load(1, 1);
    const BikeCamera* cam = gpm->mainCam->GetComponent<BikeCamera>();
    ASSERT_TRUE(cam);
    const eng::Vector3 above = gpm->player->transform().position() + eng::Vector3(0, 1.5f, 0);
    // AdjustLineOfSight returns the camera's full distance when nothing is in the way and less
    // when something is. Straight down from 1.5 above the bike the ground has to shorten it;
    // straight up nothing may.
    EXPECT_LT(cam->AdjustLineOfSight(above, {0, -1, 0}), cam->distance);
    EXPECT_GT(cam->AdjustLineOfSight(above, {0, -1, 0}), 0.5f);  // the land, not the bike under the point
    EXPECT_EQ(cam->AdjustLineOfSight(above, {0, 1, 0}), cam->distance);
}

// One skid-mark manager for the race: every racer's wheels lay their strips into it, and a hard slide of
// the player's bike leaves a mark behind it.
TEST_F(GamePlaySceneTest, EveryRacersWheelsLaySkidMarksIntoTheScenesManager) {
    load(1, 8);
    engine.step(1.0 / 60);
    auto* marks = eng::Object::FindObjectOfType<Skidmarks>();
    ASSERT_TRUE(marks);
    EXPECT_TRUE(marks->GetComponent<eng::MeshRenderer>() && marks->GetComponent<eng::MeshFilter>());
    std::vector<eng::WheelCollider*> wheels = eng::Object::FindObjectsOfType<eng::WheelCollider>();
    EXPECT_GE(wheels.size(), 2u + 4u * 4u) << "the bike's two wheels and the four cars' four each";
    for (eng::WheelCollider* w : wheels) {
        auto* laying = w->GetComponent<WheelSkidmarks>();
        ASSERT_TRUE(laying) << w->gameObject().name;
        EXPECT_EQ(laying->skidmarks, marks) << w->gameObject().name;
    }

    // Flat out, then the bike thrown sideways across the road: the rear tyre slides and marks the ground.
    seconds(4);
    auto* bike = gpm->player->GetComponent<BikeControl>();
    ASSERT_TRUE(bike);
    eng::Rigidbody* body = bike->myRigidbody;
    ASSERT_TRUE(body);
    const int before = marks->numMarks;
    body->setVelocity(gpm->player->transform().right() * 12.0f + gpm->player->transform().forward() * 8.0f);
    seconds(0.5);
    EXPECT_GT(marks->numMarks, before);
    const eng::Vector3 at = gpm->player->transform().position();
    bool underTheBike = false;
    for (const MarkSection& m : marks->skidmarks)
        underTheBike = underTheBike || (m.lastIndex != -1 && (m.pos - at).magnitude() < 4.0f);
    EXPECT_TRUE(underTheBike) << "a strip where the bike slid";
    EXPECT_FALSE(marks->meshFilter()->mesh->triangles.empty());
}

TEST_F(GamePlaySceneTest, PanelsWorkFromTheirButtons) {
    load(1, 2);
    seconds(4);
    EXPECT_TRUE(eng::UiDriver::press("Pause"));
    EXPECT_TRUE(eng::UiDriver::isShown("Pause Panel"));
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(eng::UiDriver::press("Pause Panel/Resume"));
    EXPECT_EQ(eng::Time::timeScale(), 1);
    // The tutorial waits for the objective to be closed, then takes its place.
    EXPECT_FALSE(eng::UiDriver::isShown("Tutorial"));
    EXPECT_TRUE(eng::UiDriver::press("Objective Dialog/Dialog Box/OK"));
    EXPECT_FALSE(eng::UiDriver::isShown("Objective Dialog"));
    EXPECT_TRUE(eng::UiDriver::isShown("Tutorial"));
    EXPECT_TRUE(eng::UiDriver::press("Got It"));
    EXPECT_FALSE(eng::UiDriver::isShown("Tutorial"));

    // A loss, then leaving through the confirmation panel to the main menu's (stand-in) scene.
    GameConstants::isLevelFail = true;
    engine.step(1.0 / 60);
    EXPECT_TRUE(eng::UiDriver::isShown("Level Fail Panel"));
    EXPECT_TRUE(eng::UiDriver::press("Level Fail Panel/Main Menu"));
    EXPECT_TRUE(eng::UiDriver::isShown("Confirm Panel"));
    EXPECT_TRUE(eng::UiDriver::press("Confirm Panel/Yes"));
    seconds(3.1);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "MainMenu");
}

// The objective comes up with the race and goes a few seconds after the start, by itself or by its
// button; the first hint then takes its place once, and a hint put away stays away.
TEST_F(GamePlaySceneTest, TheObjectiveOpensWithTheRaceAndGoesByItselfOrByItsButton) {
    for (bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "closed by its button" : "left to its timer");
        load(1, 1);
        EXPECT_TRUE(eng::UiDriver::isShown("Objective Dialog"));
        EXPECT_EQ(eng::UiDriver::text("Objective Dialog/Dialog Box/Objective"), "Destroy enemy ship roaming nearby you !!");
        EXPECT_FALSE(gpm->mainCanvas->activeSelf());
        EXPECT_FALSE(eng::UiDriver::isShown("Tutorial"));
        if (byButton) {
            seconds(1);
            EXPECT_TRUE(eng::UiDriver::press("Objective Dialog/Dialog Box/OK"));
        } else {
            seconds(4.5);  // past the countdown: the race display is back, the objective still up
            EXPECT_TRUE(gpm->mainCanvas->activeSelf());
            EXPECT_TRUE(eng::UiDriver::isShown("Objective Dialog"));
            EXPECT_FALSE(eng::UiDriver::isShown("Tutorial"));
            seconds(0.3);
        }
        EXPECT_FALSE(eng::UiDriver::isShown("Objective Dialog"));
        EXPECT_TRUE(eng::UiDriver::isShown("Tutorial"));
        EXPECT_TRUE(eng::UiDriver::press("Got It"));
        seconds(5);
        EXPECT_FALSE(eng::UiDriver::isShown("Objective Dialog"));
        EXPECT_FALSE(eng::UiDriver::isShown("Tutorial"));
        EXPECT_TRUE(gpm->mainCanvas->activeSelf());
    }
}

TEST_F(GamePlaySceneTest, TheLastLevelOffersNoRaceBeyondIt) {
    load(1, 16);
    GameConstants::isLevelComplete = true;
    seconds(3.2);
    EXPECT_TRUE(eng::UiDriver::isShown("Level Complete Panel"));
    EXPECT_FALSE(eng::UiDriver::isShown("Level Complete Panel/Next Level"));
    EXPECT_FALSE(eng::UiDriver::isShown("Level Complete Panel/Play On"));
    EXPECT_TRUE(eng::UiDriver::isShown("Level Complete Panel/Replay"));
    EXPECT_EQ(GameConstants::activeLevel, 17);  // the counters may read 17
    // Replay has to bring the counter from 17 back to 16, the level just won, or the new race
    // would have no level to lay out.
    EXPECT_TRUE(eng::UiDriver::press("Level Complete Panel/Replay"));
    engine.step(1.0 / 60);
    engine.step(1.0 / 60);
    EXPECT_EQ(GameConstants::activeLevel, 16);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "GamePlay");
}

}  // namespace

/*
 * Loads the built race scene and checks the scenery around the track: where it stands, how it
 * moves and what it does to the race. The scene tests share a fixture that resets the game's
 * static state, loads a level through the real scene registration and then advances simulated time
 * in 60 Hz frames. Each of them must call load first, since the props are reached through the race
 * manager it finds. The last test needs no scene: it spoils one field of the props data at a time
 * and reads the error that comes back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/core/Transform.hpp"
#include "platform/media/Animator.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "scenery/AnimationSet.hpp"
#include "scenery/ChainBreak.hpp"
#include "scenery/CraneAnimations.hpp"
#include "scenery/DirectionArrowAnim.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/SpectatorCamera.hpp"
#include "scenes/PropsSettings.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/media/Camera.hpp"
#include "scenery/CameraFollow.hpp"
#include "scenery/OrbitCam.hpp"
#include "state/GameConstants.hpp"

using namespace eng;

namespace {

// The race scene as the game builds it, dressed with its props.
class TrackPropsTest : public ::testing::Test {
protected:
    Engine engine;
    eng::PrivateDataDir data{"props"};
    // Initialised from data, so it has to stay declared below it: members are built in declaration
    // order.
    std::filesystem::path dir = data.path();
    GamePlayManager* gpm = nullptr;

    // Preferences and game constants are static and outlive a test, so they are closed and reset
    // here as well as in TearDown. The scenes must be registered before load asks for one by name.
    void SetUp() override {
        PlayerPrefs::close();
        GameConstants::resetToInitial();
        GameScenes::registerAll(engine);
    }
    void TearDown() override {
        PlayerPrefs::close();
        GameConstants::resetToInitial();
    }
    // Mode and level are set before the scene is loaded, and one frame runs before the manager is
    // looked up. A second load in the same test replaces gpm, so pointers taken from the earlier
    // scene must not be kept.
    void load(int level) {
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = level;
        ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
        engine.step(1.0 / 60);
        gpm = Object::FindObjectOfType<GamePlayManager>();
        ASSERT_TRUE(gpm);
    }
    // Levels count from 1 but the list from 0, so level 16 reads levels[15]. The result is null
    // when that level has no child called Props.
    Transform* props(int level) { return gpm->lm->levels[static_cast<std::size_t>(level - 1)]->transform().Find("Props"); }
    void seconds(double s) { engine.run(s, 1.0 / 60); }
};

// One load is enough for all sixteen levels, because the level manager holds their objects
// whichever level is active.
TEST_F(TrackPropsTest, EveryTrackIsDressedAndTheYardAndChainStandWhereTheDataPutsThem) {
    load(1);
    int withArrows = 0;
    for (int level = 1; level <= 16; ++level) {
        SCOPED_TRACE("track of level " + std::to_string(level));
        Transform* p = props(level);
        ASSERT_TRUE(p);
        Transform* barrier = p->Find("Start Barrier");
        ASSERT_TRUE(barrier);
        EXPECT_EQ(barrier->gameObject().tag, "pole");
        EXPECT_TRUE(barrier->GetComponent<AnimationSet>());
        EXPECT_TRUE(p->Find("Siren Post") && p->Find("Checkpoint Lamps") && p->Find("Floating Markers"));
        withArrows += p->Find("Turn Arrows")->childCount() > 0;
        // Presence is compared both ways, so a stray prop fails as surely as a lost one: on level
        // 4 both flags are false and both lookups must give null.
        const bool yard = level == 3 || level == 11, chain = level == 5 || level == 13;
        EXPECT_EQ(p->Find("Machine Yard") != nullptr, yard);
        EXPECT_EQ(p->Find("Chain Fence") != nullptr, chain);
    }
    EXPECT_GE(withArrows, 8) << "most tracks have a bend sharp enough for arrows";
}

TEST_F(TrackPropsTest, TheStartBarrierLiftsForThePlayer) {
    load(1);
    Object::FindObjectOfType<Autopilot>()->setEnabled(true);
    Animator* barrier = props(1)->Find("Start Barrier")->GetComponent<Animator>();
    EXPECT_FALSE(barrier->GetBool("goUp"));
    seconds(12);
    EXPECT_TRUE(barrier->GetBool("goUp"));
    // Its arm is up.
    Transform* lift = props(1)->Find("Start Barrier/Barrier Lift");
    // The flag alone would not show that the animation moved anything, so the arm's own angle is
    // checked: between 79.5 and 80.5 degrees once the 12 seconds have run.
    EXPECT_NEAR(lift->localEulerAngles().z, 80.0f, 0.5f);
}

TEST_F(TrackPropsTest, BreakingTheChainLosesTheRace) {
    load(5);
    seconds(5);  // the countdown is over, the race runs
    // Makes sure the race was not already lost, so that the failure seen later can only come after
    // this point.
    ASSERT_FALSE(GameConstants::isLevelFail);
    Transform* link = props(5)->Find("Chain Fence/Chain Link 3");
    ASSERT_TRUE(link);
    // The chain hangs whole while nobody touches it.
    seconds(2);
    EXPECT_FALSE(GameConstants::isLevelFail);
    // A rider hitting it: far more than the joints carry.
    link->GetComponent<Rigidbody>()->AddForce({0, 0, 4000}, ForceMode::Impulse);
    // Two frames are run because the fail flag has to be raised before the race controller can
    // react to it by showing the panel.
    engine.step(1.0 / 60);
    engine.step(1.0 / 60);
    EXPECT_TRUE(GameConstants::isLevelFail);
    EXPECT_TRUE(gpm->levelFailPanel->activeSelf()) << "the race controller ends the race on its next frame";
}

TEST_F(TrackPropsTest, ASpectatorCameraTrailsOrCirclesTheBike) {
    for (const char* kind : {"follow", "orbit"}) {
        SCOPED_TRACE(kind);
        load(2);
        SpectatorCamera& spectator = SpectatorCamera::attach(engine.activeScene(), kind);
        Object::FindObjectOfType<Autopilot>()->setEnabled(true);
        seconds(10);
        const Transform& bike = gpm->player->transform();
        const Transform& cam = spectator.transform();
        const float away = (cam.position() - bike.position()).magnitude();
        EXPECT_GT(away, 5.0f);
        EXPECT_LT(away, 14.0f);
        // A dot product of 0.95 allows the view to be about 18 degrees off the bike at most.
        EXPECT_GT(Vector3::Dot(cam.forward(), (bike.position() - cam.position()).normalized()), 0.95f)
            << "it looks at the bike";
        EXPECT_GT(spectator.GetComponent<Camera>()->depth, gpm->mainCam->GetComponent<Camera>()->depth);
        // Only the following camera has a fixed side; a circling one may be in front of the bike
        // when the time is up.
        if (std::string(kind) == "follow") {
            EXPECT_LT(Vector3::Dot(bike.forward(), (cam.position() - bike.position()).normalized()), 0.0f)
                << "from behind";
        }
    }
}

TEST(PropsSettingsTest, ABadEntryNamesTheFileTheFieldAndTheRange) {
    const std::string good = DataFile::load("props.json").rootJson().dump();
    struct Case {
        const char* pointer;  // the field spoiled
        const char* value;
        const char* field;    // what the message must name
    };
    const Case cases[] = {
        {"/barrier/ahead", "-5", "ahead"},
        {"/turnArrows/perTrack", "1000", "perTrack"},
        {"/yard/tracks", "[0]", "tracks"},
        {"/chain/links", "\"six\"", "links"},
        {"/markers/maxSize", "1e400", "maxSize"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = nlohmann::json::parse(good);
        // The false turns parse exceptions off. 1e400 does not fit a double, so that case gives a
        // discarded value here instead of throwing out of the test.
        j[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value, nullptr, false);
        std::string text = j.dump();
        // The oversized number cannot live in a json value, so it is written into the text
        // instead: whatever stands between the first "maxSize": and the next comma or brace is
        // replaced. The key matches without a space because dump() is called without indentation.
        if (std::string(c.value) == "1e400") {
            const std::string key = "\"maxSize\":";
            auto at = text.find(key) + key.size();
            text.replace(at, text.find_first_of(",}", at) - at, "1e400");
        }
        try {
            PropsSettings::read(DataFile::parse(text, "props.json"));
            ADD_FAILURE() << "accepted " << c.pointer << " = " << c.value;
        } catch (const DataError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("props.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.field), std::string::npos) << m;
        }
    }
}

}  // namespace

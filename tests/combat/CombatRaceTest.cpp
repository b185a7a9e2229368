/*
 * Loads the assembled race scene at a chosen mode and level, steps it with a fixed frame time and
 * checks guns, knock-outs, traffic, trams and boats by the state they leave behind. `SetUp`
 * registers a builder that stores its result in `made`; `load` sets the level in `GameConstants`,
 * loads the scene and copies the managers out of `made`. A test then waits with `toTheStart` where
 * it needs racing cars, and either places objects by hand or lets the `Autopilot` ride. `armAlso`
 * swaps the content folder through an environment variable, so it has to run before `load`.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "combat/GroundFollow.hpp"
#include "combat/MuzzleFire.hpp"
#include "combat/MyWayPoint.hpp"
#include "combat/Obstacles.hpp"
#include "combat/respawnerScript.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Paths.hpp"
#include "platform/kits/PathMover.hpp"
#include "platform/media/Mesh.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/PlayerCheckPoints.hpp"
#include "race/RankManager.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/TrackBuilder.hpp"
#include "state/GameConstants.hpp"

namespace {

// Whole races in the assembled race scene, stepped headless with fixed frames.
class CombatRaceTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    eng::Engine engine;
    std::filesystem::path dir, content;
    // Replaced at each scene load. Pointers taken from it belong to that load, so a test that
    // calls `load` twice has to fetch them again.
    GamePlayScene::Made made;
    GamePlayManager* gpm = nullptr;
    LevelManager* lm = nullptr;

    void SetUp() override {
        // `mkdtemp` overwrites the six X's in place, which is why the pattern is a writable
        // string. The unique folder keeps parallel runs from sharing a save.
        std::string pattern = (std::filesystem::temp_directory_path() / "mudsnow-combat-race-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        setenv("MUDSNOW_DATA_DIR", (dir / "save").c_str(), 1);
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
        engine.registerScene(GamePlayScene::name, [this](eng::Scene& s) { made = GamePlayScene::build(s); });
        // Empty scenes under the menu names, so that a change to one of them finds something
        // registered.
        for (const char* menu : {"MainMenu", "LevelSelection", "VehicleSelection"}) engine.registerScene(menu, [](eng::Scene&) {});
    }
    void TearDown() override {
        // Harmless when `armAlso` never ran. Without it the next test would look for its content
        // in the folder deleted below.
        unsetenv("MUDSNOW_CONTENT_DIR");
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
        std::error_code ec;
        // `remove_all` deletes symbolic links without following them, so the real content linked
        // by `armAlso` stays. The error code keeps a failed clean-up from throwing.
        std::filesystem::remove_all(dir, ec);
    }
    /// The game's data with one more armed level: every file linked, data/combat.json rewritten.
    void armAlso(int mode, int level) {
        // The real content folder has to be read before the variable changes at the end, and so
        // does the original combat.json.
        const std::filesystem::path data = eng::Paths::contentDir();
        content = dir / "content";
        std::filesystem::create_directories(content);
        for (auto& e : std::filesystem::directory_iterator(data))
            if (e.path().filename() != "combat.json") std::filesystem::create_symlink(e.path(), content / e.path().filename());
        nlohmann::json j = eng::DataFile::load("combat.json").rootJson();
        // JSON object keys are strings, hence `to_string`: mode 1 with level 12 appends 12 to the
        // list under "1".
        j["armedLevels"][std::to_string(mode)].push_back(level);
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the variable points at its folder.
        std::ofstream(content / "combat.json") << j.dump();
        setenv("MUDSNOW_CONTENT_DIR", content.c_str(), 1);
    }
    void load(int mode, int level) {
        // Mode and level go in first because the scene's builder runs inside `loadSceneNow`.
        GameConstants::activeMode = mode;
        GameConstants::activeLevel = level;
        ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
        engine.step(kFrame);
        gpm = made.gpm;
        lm = made.lm;
    }
    void seconds(double s) { engine.run(s, kFrame); }
    void toTheStart() {
        // Waits at most 600 frames, which is 10 s; an `intcount` of 4 is taken as the start of the
        // race.
        for (int i = 0; i < 600 && lm->intcount < 4; ++i) engine.step(kFrame);
        ASSERT_GE(lm->intcount, 4);
    }
    std::vector<eng::GameObject*> racers(int track) const {
        std::vector<eng::GameObject*> out;
        // `track` counts from 0, and the cars come in the order of their transforms under that
        // track's object.
        for (eng::Transform* t : lm->enemies[static_cast<std::size_t>(track)]->transform().children()) out.push_back(&t->gameObject());
        return out;
    }
    // The `true` includes inactive objects: a knocked-out car is switched off, and its zone must
    // still be found.
    static Obstacles* zoneOf(eng::GameObject& car) { return car.GetComponentInChildren<Obstacles>(true); }
    bool ranked(const std::string& name) const {
        for (auto& [n, p] : RankManager::instance->players)
            if (n == name) return true;
        return false;
    }
    void autopilot() { eng::Object::FindObjectOfType<Autopilot>()->setEnabled(true); }
    /// Runs until a result panel shows (or `limit` seconds).
    void toTheResult(double limit) {
        // `limit` is simulated time, so 360 allows about 21600 steps. Running out of time is not
        // reported here; the caller checks which panel shows.
        for (double t = 0; t < limit && !gpm->levelCompletePanel->activeSelf() && !gpm->levelFailPanel->activeSelf(); t += kFrame)
            engine.step(kFrame);
    }
};

TEST_F(CombatRaceTest, TheBikesGunKnocksOutTheCarItChasesClosely) {
    load(1, 3);  // armed: track 2
    toTheStart();
    eng::GameObject* bike = gpm->player;
    eng::GameObject* car = racers(2)[0];
    ASSERT_TRUE(zoneOf(*car));
    ASSERT_TRUE(zoneOf(*bike));
    auto* bikeBody = bike->GetComponent<eng::Rigidbody>();
    auto* carBody = car->GetComponent<eng::Rigidbody>();
    // The chase: every frame the bike rides 9 m behind the car, at its speed.
    for (int frame = 0; frame < 60 * 40 && car->activeSelf(); ++frame) {
        eng::Transform& c = car->transform();
        // Sharing the car's rotation from straight behind puts the car in line with the bike's
        // forward axis, so the hits don't depend on steering.
        bike->transform().SetPositionAndRotation(c.position() - c.forward() * 9.0f + eng::Vector3{0, 0.6f, 0}, c.rotation());
        // With the car's velocity and no spin, the physics step carries the bike along with its
        // target instead of letting it drift from the place just set.
        bikeBody->setVelocity(carBody->velocity());
        bikeBody->setAngularVelocity({});
        engine.step(kFrame);
    }
    EXPECT_FALSE(car->activeSelf());
    // Other opponents may be hit as well, so the count is a lower bound and the text below is
    // compared with the actual count.
    EXPECT_GE(GameConstants::enemyDeadCount, 1);
    EXPECT_TRUE(zoneOf(*car)->dead());
    EXPECT_EQ(lm->killText->text, std::to_string(GameConstants::enemyDeadCount) + "/ 4");
    EXPECT_FALSE(ranked(car->name));  // off the ranking
    EXPECT_TRUE(ranked("Player") || ranked("Me"));
}

TEST_F(CombatRaceTest, FourKnockOutsWinLevel3AfterTheCelebration) {
    load(1, 3);
    toTheStart();
    // Calling `enemyDeath` directly skips the shooting, so this test covers only what follows the
    // knock-outs.
    for (eng::GameObject* car : racers(2)) zoneOf(*car)->enemyDeath();  // the last hit on each bar
    EXPECT_EQ(GameConstants::enemyDeadCount, 4);
    EXPECT_EQ(lm->killText->text, "4/ 4");
    engine.step(kFrame);
    EXPECT_FALSE(gpm->mainCanvas->activeSelf());
    EXPECT_TRUE(lm->celebCam[0]->activeSelf());
    // Together with the single step above, this is about 2.92 s after the last knock-out and the
    // next wait brings it to 3.12 s, which brackets a 3 s celebration.
    seconds(2.9);
    EXPECT_FALSE(gpm->levelCompletePanel->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(gpm->levelCompletePanel->activeSelf());
    EXPECT_EQ(RankManager::instance->players.size(), 1u);  // the knocked-out cars left the ranking
}

TEST_F(CombatRaceTest, FourKnockOutsOnLevel12DoNotEndTheRaceWhichTheFinishStillDecides) {
    armAlso(1, 12);  // armed, so its cars can be knocked out; still not a kill-all level
    load(1, 12);
    toTheStart();
    const auto cars = racers(11);
    for (eng::GameObject* car : cars) {
        ASSERT_TRUE(zoneOf(*car));
        zoneOf(*car)->enemyDeath();
    }
    EXPECT_EQ(GameConstants::enemyDeadCount, 4);
    // Longer than the roughly 3 s that level 3 takes to show its panel, so a win by knock-outs
    // would have shown by now.
    seconds(4);
    EXPECT_TRUE(gpm->mainCanvas->activeSelf());
    EXPECT_FALSE(gpm->levelCompletePanel->activeSelf());
    EXPECT_FALSE(lm->celebCam[0]->activeSelf());
    // Alone on the course, the autopilot rides to the finish and wins in first place.
    autopilot();
    toTheResult(360);
    ASSERT_TRUE(gpm->levelCompletePanel->activeSelf());
    PlayerCheckPoints* finish = nullptr;
    for (auto* p : eng::Object::FindObjectsOfType<PlayerCheckPoints>())
        if (p->CompareTag("Finish")) finish = p;
    ASSERT_TRUE(finish);
    // A count of 1 with the player in slot 0 means that nobody else crossed the finish, before or
    // after.
    EXPECT_EQ(finish->count, 1);
    EXPECT_EQ(finish->EnteredPlayers[0].get(), gpm->player);
    for (eng::GameObject* car : cars) EXPECT_FALSE(car->activeSelf());
}

TEST_F(CombatRaceTest, UnarmedLevelsCarryNoGunsAndArmedOnesDo) {
    // Loaded without `armAlso`, so the outcome rests on the armed levels listed in the game's own
    // combat.json.
    load(1, 12);
    EXPECT_EQ(eng::Object::FindObjectsOfType<MuzzleFire>().size(), 0u);
    EXPECT_EQ(gpm->mainCanvas->transform().Find("Health"), nullptr);
}

TEST_F(CombatRaceTest, TheSceneHoldsTheTracksCombat) {
    load(2, 5);
    ASSERT_EQ(made.combat.size(), 16u);
    int soldierTracks = 0, trafficTracks = 0, tramTracks = 0;
    for (const auto& t : made.combat) {
        // Each comparison adds 0 or 1, so these count tracks that have such objects, not the
        // objects themselves.
        soldierTracks += !t.soldiers.empty();
        trafficTracks += !t.vehicles.empty();
        tramTracks += !t.trams.empty();
    }
    EXPECT_GE(soldierTracks, 3);
    EXPECT_GE(trafficTracks, 3);
    EXPECT_TRUE(tramTracks == 1 || tramTracks == 2);
    const auto& lake = made.combat[respawnerScript::kBoatTrack];
    ASSERT_FALSE(lake.spawners.empty());
    EXPECT_GE(lake.boatPaths.size(), 25u);
    EXPECT_GE(lake.followerPaths.size(), 4u);
    EXPECT_TRUE(lake.spawners[0]->smallBoat && lake.spawners[0]->mediumBoat && lake.spawners[0]->largeBoat);
    // Every opponent and every bike is armed; the HUD has its five pips.
    for (eng::GameObject* car : made.opponents) EXPECT_TRUE(zoneOf(*car) && zoneOf(*car)->enemyHealthbar) << car->name;
    for (eng::GameObject* bike : lm->players) EXPECT_TRUE(zoneOf(*bike)) << bike->name;
    EXPECT_NE(gpm->mainCanvas->transform().Find("Health"), nullptr);
}

// Trams (on the hilly tracks 5 and 7) and traffic cars drive along their routes with both axles on the
// land, wherever their path's straight legs cross a rise or a dip, and their bodies lean with it: the
// solid shell the rider hits leans with the model, so a ray down onto the roof's front and rear ends
// meets it where the drawn roof is.
TEST_F(CombatRaceTest, TramsAndTrafficKeepTheirAxlesOnTheLandAllAlongTheirRoutes) {
    // Turns the layer number into a bit mask, so the ray meets the land only and not the vehicle
    // standing on it.
    const int groundMask = 1 << TrackBuilder::groundLayer;
    auto groundAt = [&](eng::Vector3 p, float& y) {
        eng::RaycastHit hit;
        // Starts 50 m above the point and reaches 50 m below it. A miss returns false and leaves
        // `y` untouched.
        if (!eng::Physics::Raycast(p + eng::Vector3::up() * 50.0f, eng::Vector3::down(), hit, 100.0f, groundMask)) return false;
        y = hit.point.y;
        return true;
    };
    struct Case {
        int mode, level, track;
        bool trams;
    };
    // The track index is given by hand because it does not follow from the level: in mode 1, level
    // 6 uses track 5 but level 2 uses track 6.
    for (const Case& c : {Case{1, 6, 5, true}, Case{2, 8, 7, true}, Case{1, 1, 0, false}, Case{1, 2, 6, false}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        load(c.mode, c.level);
        const auto& made_ = made.combat[static_cast<std::size_t>(c.track)];
        const std::vector<eng::GameObject*>& movers = c.trams ? made_.trams : made_.vehicles;
        ASSERT_FALSE(movers.empty());
        std::vector<eng::Vector3> from;
        for (eng::GameObject* m : movers) from.push_back(m->transform().position());
        float worst = 0, leanest = 0, travelled = 0, roofMiss = 0;
        int leaningLooks = 0;
        // Where each body was drawn a frame ago: the physics world takes the moved bodies at its next step.
        struct Pose {
            eng::Vector3 position, up, forward;
        };
        std::vector<Pose> drawn(movers.size());
        for (int frame = 0; frame < 60 * 45; ++frame) {
            engine.step(kFrame);
            for (std::size_t i = 0; i < movers.size(); ++i) {
                auto* follow = movers[i]->GetComponent<GroundFollow>();
                ASSERT_TRUE(follow && follow->body);
                const eng::Transform& body = *follow->body;
                const Pose was = drawn[i];
                // Updated every frame, ahead of the skip below, so that `was` is exactly one frame
                // old whenever a look is taken.
                drawn[i] = {body.position(), body.up(), body.forward()};
                // Looks at every 15th frame, four times a second, which gives 180 looks at each
                // vehicle over the 45 s.
                if (frame % 15) continue;
                for (float end : {-0.5f, 0.5f}) {
                    // Half the wheelbase either way from the body's origin: a wheelbase of 4 m
                    // puts the axles 2 m ahead and 2 m behind. Their height is compared with the
                    // land directly, so the origin has to sit at ground level.
                    const eng::Vector3 axle = body.position() + body.forward() * (end * follow->wheelbase);
                    float y = 0;
                    ASSERT_TRUE(groundAt(axle, y));
                    worst = std::max(worst, std::fabs(axle.y - y));
                }
                // The y part of a unit forward vector is the sine of the pitch, so the 0.01 asked
                // of trams below is a lean of about 0.6 degrees.
                leanest = std::max(leanest, std::fabs(body.forward().y));
                travelled = std::max(travelled, eng::Vector3::Distance(from[i], movers[i]->transform().position()));
                const eng::BoxCollider* shell = nullptr;
                for (eng::BoxCollider* b : movers[i]->GetComponentsInChildren<eng::BoxCollider>())
                    if (!b->isTrigger()) shell = b;
                ASSERT_TRUE(shell) << movers[i]->name;
                // The first frame has no earlier pose, and below 0.03 (about 1.7 degrees) the body
                // is too level to show whether the shell leans with it.
                if (frame == 0 || std::fabs(was.forward.y) < 0.03f) continue;
                ++leaningLooks;
                const eng::Vector3 size = shell->size();
                for (float end : {-0.45f, 0.45f}) {
                    // Goes up by the full height because the body's origin is at the shell's
                    // bottom. The 0.45 keeps the ray just inside the roof's ends, where an edge
                    // could be missed: a 10 m shell is probed 4.5 m from its middle.
                    const eng::Vector3 roof = was.position + was.up * size.y + was.forward * (end * size.z);
                    // Stays huge if no ray meets the shell, so a missing or displaced shell fails
                    // the `roofMiss` check instead of passing unseen.
                    float met = 1e9f;
                    // Takes all hits, since a trigger or another object may lie above the roof,
                    // and keeps the one on the shell.
                    for (const eng::RaycastHit& h :
                         eng::Physics::RaycastAll(roof + eng::Vector3::up() * 5.0f, eng::Vector3::down(), 10.0f))
                        if (h.collider == shell) met = h.point.y;
                    roofMiss = std::max(roofMiss, std::fabs(met - roof.y));
                }
            }
        }
        EXPECT_LT(worst, 0.12f) << "metres between an axle and the land under it";
        EXPECT_GT(travelled, 60.0f) << "it drove along its route";
        if (c.trams) {
            EXPECT_GT(leanest, 0.01f) << "the tram's line is not flat: its body leans";
        }
        EXPECT_LT(roofMiss, 0.03f) << "metres between the drawn roof and the shell's, over " << leaningLooks << " looks";
        // Keeps the roof check honest: with no sloping looks `roofMiss` would stay 0 and pass
        // without having tested anything.
        EXPECT_GT(leaningLooks, 10) << "the route climbs and falls: the shell is checked on slopes";
    }
}

// What is left behind or launched lies where a player would look for it: a car knocked out over a jump
// leaves its wreck on the land below, and the boats sail on a lake held in a bowl of the land: land all
// round its water's edge (the flat water never hangs over a slope or runs into a hillside), water under
// every loop the boats sail.
TEST_F(CombatRaceTest, WrecksAndBoatsLieOnTheLand) {
    const int groundMask = 1 << TrackBuilder::groundLayer;
    auto groundAt = [&](eng::Vector3 p) {
        eng::RaycastHit hit;
        // Uses `EXPECT` because a fatal `ASSERT` can only return from a void function and this
        // lambda returns a height.
        EXPECT_TRUE(eng::Physics::Raycast(p + eng::Vector3::up() * 80.0f, eng::Vector3::down(), hit, 160.0f, groundMask));
        return hit.point.y;
    };
    load(1, 3);
    toTheStart();
    eng::GameObject* car = racers(2)[0];
    // Fetched before the knock-out. The car is switched off then, so the wreck can be active in
    // the hierarchy only once it no longer hangs under the car.
    eng::Transform* wreck = car->transform().Find("Wreck");
    ASSERT_TRUE(wreck);
    car->transform().setPosition(car->transform().position() + eng::Vector3{0, 6, 0});  // up over a kicker
    zoneOf(*car)->enemyDeath();
    engine.step(kFrame);
    ASSERT_TRUE(wreck->gameObject().activeInHierarchy());
    const eng::Vector3 at = wreck->position();
    EXPECT_NEAR(at.y - groundAt(at), 0.43f, 0.05f) << "the wreck's rims stand on the land";

    load(2, 11);
    autopilot();
    const auto& lake = made.combat[respawnerScript::kBoatTrack];
    // Allows 20 s for the launch. Level 11 runs on track index 10, and the boats appear under that
    // track's object.
    for (int i = 0; i < 60 * 20 && lm->levels[10]->GetComponentsInChildren<MyWayPoint>().empty(); ++i) engine.step(kFrame);
    seconds(5);
    std::vector<MyWayPoint*> boats = lm->levels[10]->GetComponentsInChildren<MyWayPoint>();
    ASSERT_FALSE(boats.empty()) << "the rider passed the start and the boats were launched";
    eng::Transform* water = lake.spawners[0]->transform().parent()->parent()->Find("Water");
    ASSERT_TRUE(water);
    auto* surface = water->gameObject().GetComponent<eng::MeshFilter>();
    ASSERT_TRUE(surface && surface->mesh);
    const eng::Vector3 centre = water->position();
    float edge = 0;
    // The farthest vertex from the mesh's own centre gives the lake's radius. It is used below as
    // world metres, which needs an unscaled water object.
    for (const eng::Vector3& v : surface->mesh->vertices) edge = std::max(edge, std::hypot(v.x, v.z));
    ASSERT_GT(edge, 20.0f);
    EXPECT_GT(centre.y - groundAt(centre), 1.5f) << "deep water at the lake's centre";
    for (int k = 0; k < 48; ++k) {
        // Walks round the rim in 48 steps of 7.5 degrees; `k` = 12 gives a quarter turn, the point
        // straight along +x.
        const float a = 6.2831853f * static_cast<float>(k) / 48.0f;
        const eng::Vector3 rim = centre + eng::Vector3{std::sin(a), 0, std::cos(a)} * edge;
        EXPECT_GT(groundAt(rim), centre.y + 0.1f) << "the water's edge at " << k * 7.5f << " degrees lies open";
    }
    for (const auto* paths : {&lake.boatPaths, &lake.followerPaths})
        for (eng::GameObject* path : *paths)
            for (int k = 0; k < path->transform().childCount(); ++k) {
                const eng::Vector3 p = path->transform().GetChild(k)->position();
                EXPECT_NEAR(p.y, centre.y, 0.01f) << path->name;
                EXPECT_LT(groundAt(p), centre.y - 1.0f) << path->name << " point " << k << " runs aground";
            }
    for (MyWayPoint* boat : boats) EXPECT_NEAR(boat->transform().position().y, centre.y, 0.5f) << boat->name();
}

TEST_F(CombatRaceTest, AfterTenMinutesTheBoatsOfTrack10AreWhatTheSpawnersMadeEachOnItsPath) {
    load(2, 11);  // the lake beside track 10
    autopilot();
    // Capped at 700 s of frames. It also ends when the time scale drops to 0, because level time
    // would then stand still and never reach 600 s.
    for (int i = 0; i < 60 * 700 && eng::Time::timeSinceLevelLoad() < 600 && eng::Time::timeScale() > 0; ++i) engine.step(kFrame);
    ASSERT_GE(eng::Time::timeSinceLevelLoad(), 600.0f) << "the race froze before ten minutes";
    const auto& lake = made.combat[respawnerScript::kBoatTrack];
    int made_ = 0;
    for (respawnerScript* s : lake.spawners) {
        // A spawner whose `num` is 0 launches nothing; the others must have launched exactly once,
        // even after ten minutes.
        EXPECT_EQ(s->made(), s->num == 0 ? 0 : 1) << "one launch when the rider passed the start";
        made_ += s->made();
    }
    EXPECT_GT(made_, 0);
    std::vector<MyWayPoint*> boats = lm->levels[10]->GetComponentsInChildren<MyWayPoint>();
    EXPECT_EQ(static_cast<int>(boats.size()), made_);
    for (MyWayPoint* boat : boats) {
        eng::Vector3 p = boat->transform().position();
        auto* mover = boat->GetComponent<eng::PathMover>();
        // An enabled `PathMover` steers the boat along its own path; otherwise the boat follows
        // the path held by `MyWayPoint`.
        eng::Transform* path = mover->enabled() ? mover->path() : &boat->path->transform();
        ASSERT_TRUE(path);
        // Near its own loop: within a few metres of one of its edges.
        float nearest = 1e9f;
        const int n = path->childCount();
        for (int k = 0; k < n; ++k) {
            // The modulo closes the loop: with 4 points, the edge from point 3 leads back to point
            // 0.
            eng::Vector3 a = path->GetChild(k)->position(), b = path->GetChild((k + 1) % n)->position();
            eng::Vector3 ab = b - a;
            // Projects the boat onto the edge and clamps to its ends. For an edge from (0,0,0) to
            // (10,0,0) and a boat at (4,0,3), t is 40 / 100 = 0.4 and the distance 3. The lower
            // bound avoids dividing by zero when two points coincide.
            float t = std::clamp(eng::Vector3::Dot(p - a, ab) / std::max(1e-6f, ab.sqrMagnitude()), 0.0f, 1.0f);
            nearest = std::min(nearest, eng::Vector3::Distance(p, a + ab * t));
        }
        // A boat on a `PathMover` must stay close to its line, while a waypoint follower gets 8 m
        // of room.
        EXPECT_LT(nearest, mover->enabled() ? 0.5f : 8.0f) << boat->name();
    }
}

}  // namespace

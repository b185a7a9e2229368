/*
 * Exercises waypoint followers, stopping traffic, upright keepers and the boat spawner in the
 * small fixture scene. The follower test starts the scene first and then adds paths and boats to
 * it; the others fill `build` before `start`, because that callback runs only when the scene
 * loads. Each test then sets fields or poses by hand, steps a known number of frames and reads the
 * result back, so timing and order of calls decide what is seen.
 */
#include "CombatFixture.hpp"

#include "combat/MyWayPoint.hpp"
#include "combat/StraightTraffic.hpp"
#include "combat/StraightTram.hpp"
#include "combat/Traffic.hpp"
#include "combat/respawnerScript.hpp"
#include "platform/kits/ConstantMotion.hpp"
#include "platform/kits/PathMover.hpp"

namespace {

class MoversTest : public CombatFixture {
protected:
    // Needs a loaded scene, so call it after `start`. The points become children in the order
    // given, which makes a follower's `num` an index into `points`.
    eng::GameObject& path(const std::vector<eng::Vector3>& points) {
        eng::Scene& s = engine.activeScene();
        eng::GameObject& p = make(s, "Path");
        for (std::size_t i = 0; i < points.size(); ++i)
            make(s, "Point " + std::to_string(i), &p).transform().setPosition(points[i]);
        return p;
    }
    MyWayPoint& follower(eng::GameObject& p, eng::Vector3 at, bool reverse = false) {
        eng::GameObject& boat = make(engine.activeScene(), "Boat");
        boat.transform().setPosition(at);
        MyWayPoint& f = boat.AddComponent<MyWayPoint>();
        f.path = &p;
        f.speed = 5;
        f.minDistance = 1;
        // Set before the first frame, since the follower's start uses it to choose between the
        // first and the last point.
        f.reverse = reverse;
        return f;
    }
};

TEST_F(MoversTest, PathFollowerCases) {
    start();
    // A square of 10 m sides; the follower starts near a corner and runs for a while.
    const std::vector<eng::Vector3> square = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}};
    {
        SCOPED_TRACE("a start within minDistance of the first target picks the next at once, without moving");
        MyWayPoint& f = follower(path(square), {0.5f, 0, 10});
        frames(1);  // its start and its arrival frame
        EXPECT_EQ(f.num, 1);
        EXPECT_EQ(f.transform().position(), eng::Vector3(0.5f, 0, 10));
        EXPECT_TRUE(f.shooting());
    }
    {
        SCOPED_TRACE("reverse starts at the last point and wraps from 0 to the last");
        MyWayPoint& f = follower(path(square), {0.2f, 0, 0.2f}, true);
        frames(1);  // starts on the last point (index 3), arrives there at once → 2
        EXPECT_EQ(f.num, 2);
        // Standing the boat on the point it is heading for makes the next frame an arrival, which
        // tests the wrap without sailing a lap.
        f.num = 0;
        f.transform().setPosition(square[0]);
        frames(1);
        EXPECT_EQ(f.num, 3);
    }
    {
        SCOPED_TRACE("forward order wraps from the last point to the first, and the follower gets round");
        MyWayPoint& f = follower(path(square), {0, 0, 9.5f});
        seconds(30);  // 40 m of loop at 5 m/s: round more than once
        // The corners lie 7.07 m from the centre, so 9 m leaves almost 2 m for wide turns. In 30 s
        // the boat covers about 150 m, nearly four laps.
        EXPECT_LT(eng::Vector3::Distance(f.transform().position(), {5, 0, 5}), 9.0f);  // still on the loop
        f.num = 3;
        f.transform().setPosition(square[3]);
        frames(1);
        EXPECT_EQ(f.num, 0);
    }
    {
        SCOPED_TRACE("a single point: reached, then chosen again and again");
        MyWayPoint& f = follower(path({{0, 0, 20}}), {0, 0, 0});
        // The boat has 19 m to go before it is within `minDistance`, about 3.8 s at speed 5, so 6
        // s also covers repeated arrivals.
        seconds(6);
        EXPECT_EQ(f.num, 0);
        EXPECT_LT(eng::Vector3::Distance(f.transform().position(), {0, 0, 20}), 1.0f);
    }
    {
        SCOPED_TRACE("with go false it stands and never picks");
        MyWayPoint& f = follower(path(square), {0.2f, 0, 10});
        f.go = false;
        seconds(2);
        EXPECT_EQ(f.num, 0);
        EXPECT_EQ(f.transform().position(), eng::Vector3(0.2f, 0, 10));
        EXPECT_FALSE(f.shooting());
    }
    {
        SCOPED_TRACE("random picks stay within the waypoint list's length");
        MyWayPoint& f = follower(path(square), {0, 0, 10});
        f.rand = true;
        // Two entries against a path of four points: picks of 2 or 3 would show that the path's
        // length was used. Only the list's length matters here, so the entries can be null.
        f.waypoints = {nullptr, nullptr};
        for (int i = 0; i < 50; ++i) {
            // Moves the boat onto its current target so that each frame forces a new pick, 50 in
            // all.
            f.transform().setPosition(square[static_cast<std::size_t>(f.num)]);
            frames(1);
            EXPECT_TRUE(f.num == 0 || f.num == 1) << f.num;
        }
    }
}

TEST_F(MoversTest, TrafficStopsForThePlayerAndOtherTrafficAndDrivesOn6sAfterALeave) {
    Traffic* car = nullptr;
    Traffic* other = nullptr;
    eng::ConstantMotion* wheel = nullptr;
    eng::GameObject* stranger = nullptr;
    build = [&](eng::Scene& s) {
        auto vehicle = [&](const char* name, eng::Vector3 at, const char* tag) -> Traffic& {
            eng::GameObject& v = body(s, name, tag, at, {2, 1.5f, 4});
            auto& sense = v.AddComponent<eng::BoxCollider>();
            sense.setSize({3, 2, 6});
            // The volume spans 2 to 8 m ahead of the vehicle. The lorry's body, from z = 6 to 10,
            // reaches into the van's volume, while the lorry's own volume begins at z = 10 and
            // misses the van.
            sense.setCenter({0, 0, 5});
            sense.setIsTrigger(true);
            eng::GameObject& w = make(s, "Wheel", &v);
            w.AddComponent<eng::ConstantMotion>().rotation = {360, 0, 0};
            eng::GameObject& lane = make(s, std::string(name) + " Lane");
            // A single point 200 m straight ahead.
            make(s, "A", &lane).transform().setPosition(at + eng::Vector3{0, 0, 200});
            v.AddComponent<eng::PathMover>().SetPath(&lane.transform());
            return v.AddComponent<Traffic>();
        };
        car = &vehicle("Van", {50, 1, 0}, "trafficCars");
        other = &vehicle("Lorry", {50, 1, 8}, "trafficCars");  // in the van's volume, 8 m ahead
        wheel = car->GetComponentInChildren<eng::ConstantMotion>();
        // Placed 30 m to the side, where neither of the other two can reach its volume.
        stranger = &vehicle("Bus", {80, 1, 0}, "Untagged").gameObject();
    };
    start();
    // Gives the physics time to report the overlap that the vehicles were built with.
    frames(2);
    auto* mover = car->GetComponent<eng::PathMover>();
    // The other traffic vehicle, inside the van's volume, stops it, and the van's wheels stop turning.
    EXPECT_TRUE(mover->paused());
    EXPECT_FALSE(wheel->enabled());
    EXPECT_EQ(car->stoppedBy(), &other->gameObject());
    // A vehicle with the wrong tag never stops, even for the player.
    car->OnTriggerEnter(*player->GetComponent<eng::Collider>());
    EXPECT_EQ(car->stoppedBy(), player);
    stranger->GetComponent<Traffic>()->OnTriggerEnter(*player->GetComponent<eng::Collider>());
    EXPECT_FALSE(stranger->GetComponent<eng::PathMover>()->paused());
    stranger->GetComponent<Traffic>()->resumeMove();
    // Something leaves (the player is still "inside"): 6 s later the van drives on.
    car->OnTriggerExit(*player->GetComponent<eng::Collider>());
    // This wait and the next end 5.8 s and 6.2 s after the leave, on either side of the 6 s delay.
    seconds(5.8);
    EXPECT_TRUE(mover->paused());
    seconds(0.4);
    EXPECT_FALSE(mover->paused());
    EXPECT_TRUE(wheel->enabled());
}

TEST_F(MoversTest, UprightKeepers) {
    StraightTraffic* car = nullptr;
    StraightTram* tram = nullptr;
    build = [&](eng::Scene& s) {
        car = &make(s, "Car").AddComponent<StraightTraffic>();
        tram = &make(s, "Tram").AddComponent<StraightTram>();
    };
    start();
    // Climbing a slope and leaning: the car keeps its heading, level; the tram keeps 90°.
    car->transform().setLocalRotation(eng::Quaternion::Euler(-15, 35, 8));
    tram->transform().setLocalRotation(eng::Quaternion::Euler(10, 200, -5));
    frames(1);
    eng::Vector3 e = car->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    EXPECT_NEAR(car->transform().forward().y, 0, 1e-4);
    // Levelling a pitched and rolled body may shift its heading a little, hence 10 degrees of
    // room; the tram's heading is fixed and gets almost none.
    EXPECT_LT(eng::Quaternion::Angle(car->transform().localRotation(), eng::Quaternion::Euler(0, 35, 0)), 10.0f);
    EXPECT_LT(eng::Quaternion::Angle(tram->transform().localRotation(), eng::Quaternion::Euler(0, 90, 0)), 0.01f);
}

TEST_F(MoversTest, BoatSpawnerMakesTheDrawnSizeOnTheDrawnPathsUnderTrack10) {
    std::vector<eng::GameObject*> tracks;
    respawnerScript* spawner = nullptr;
    build = [&](eng::Scene& s) {
        // Twelve tracks, so that index 10, where the boats are parented, exists.
        for (int t = 0; t < 12; ++t) lm->levels.push_back(&make(s, "Track " + std::to_string(t)));
        spawner = &make(s, "Spawner").AddComponent<respawnerScript>();
        spawner->transform().setPosition({5, 0, 5});
        spawner->gpm = gpm;
        auto boat = [](const char* name) {
            return eng::Prefab{name, [name](eng::GameObject& root) {
                                   root.AddComponent<eng::PathMover>();
                                   // With `go` off the boat stays where it was spawned, so its
                                   // position can be compared exactly.
                                   root.AddComponent<MyWayPoint>().go = false;
                               }};
        };
        spawner->smallBoat = boat("small");
        spawner->mediumBoat = boat("medium");
        spawner->largeBoat = boat("large");
        // Matches the ranges checked after the start: 25 loops for `pathNum` 0 to 24 and 4 routes
        // for `waypointNum` 0 to 3.
        for (int k = 0; k < 25; ++k) spawner->path.push_back(&make(s, "Loop " + std::to_string(k)));
        for (int k = 0; k < 4; ++k) spawner->myWaypoint.push_back(&make(s, "Route " + std::to_string(k)));
    };
    start();
    EXPECT_TRUE(spawner->num >= 0 && spawner->num <= 3);
    EXPECT_TRUE(spawner->pathNum >= 0 && spawner->pathNum <= 24);
    EXPECT_TRUE(spawner->waypointNum >= 0 && spawner->waypointNum <= 3);
    const char* names[] = {"", "small", "medium", "large"};
    for (int num = 0; num <= 3; ++num) {
        SCOPED_TRACE(num);
        // Overwrites the random draw so that each size is covered: `num` 2 must give "medium"
        // boats on "Loop 9" and "Route 2".
        spawner->num = num;
        spawner->pathNum = 7 + num;
        spawner->waypointNum = num;
        // Boats from earlier rounds stay under the track, so only those added after this count are
        // checked.
        const std::size_t before = lm->levels[10]->transform().children().size();
        spawner->respawn();
        // The second call must use the same size and paths as the first, which shows that a
        // respawn does not draw again.
        spawner->respawn();
        auto& boats = lm->levels[10]->transform().children();
        ASSERT_EQ(boats.size(), before + (num == 0 ? 0 : 2));
        for (std::size_t i = before; i < boats.size(); ++i) {
            eng::GameObject& b = boats[i]->gameObject();
            // Compares only the start of the name, so a suffix added to the copy does no harm.
            EXPECT_EQ(b.name.substr(0, std::string(names[num]).size()), names[num]);
            EXPECT_EQ(b.transform().position(), eng::Vector3(5, 0, 5));
            EXPECT_EQ(b.GetComponent<eng::PathMover>()->path(), &spawner->path[7 + num]->transform());
            EXPECT_EQ(b.GetComponent<MyWayPoint>()->path, spawner->myWaypoint[num]);
        }
    }
}

}  // namespace

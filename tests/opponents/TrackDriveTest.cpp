/*
 * Drives cars round the test track in fixed steps and judges them from the outside. After each
 * engine step a Watch samples a car's driver and controller and keeps the extremes and first
 * times, which the lap tests check once the drive is over. Those drives also end at a time limit,
 * so a stuck car fails its lap check instead of hanging the run. The chase test runs for a fixed
 * time and measures the gap and the distance driven itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "OpponentFixture.hpp"
#include "scenes/OpponentTestTrack.hpp"

using namespace eng;
using namespace opptest;

namespace {

// What a spectator would note about one car over a whole drive.
struct Watch {
    float furthestOff = 0;        // from the road's centre line, m
    float longestStill = 0;       // longest time below 5 km/h, s
    // Length of the current slow spell; it returns to 0 in the first frame at 5 km/h or more.
    float still = 0;
    float fastestThroughTightTurn = 0;  // km/h when passing the tight turn's waypoint
    // A negative time means it hasn't happened; the checks after the drive rely on that.
    float firstReverseAt = -1;    // s
    float firstWaypointAt = -1;   // s
    int lastWaypoint = 0;

    // Call once per frame, after the step. A skipped frame would shorten the slow spells and could
    // miss the change of waypoint.
    void see(const Drovak_AICarController& ai, float now, float dt) {
        const Drovak_CarControllerV3& car = *ai.carController;
        furthestOff = std::max(furthestOff, OpponentTestTrack::distanceFromCentreline(ai.transform().position()));
        still = car.speed < 5.0f ? still + dt : 0.0f;
        longestStill = std::max(longestStill, still);
        if (car.direction == -1 && firstReverseAt < 0) firstReverseAt = now;
        if (ai.totalWaypointPassed > 0 && firstWaypointAt < 0) firstWaypointAt = now;
        // A change away from the tight turn's waypoint means the car has just passed it, so the
        // speed is sampled in that one frame. lastWaypoint must still hold the previous frame's
        // value here, which is why it is updated last.
        if (ai.currentWaypoint != lastWaypoint && lastWaypoint == OpponentTestTrack::tightTurn)
            fastestThroughTightTurn = std::max(fastestThroughTightTurn, car.speed);
        lastWaypoint = ai.currentWaypoint;
    }
};

TEST(TrackDriveTest, FourCarsDriveThreeLapsOnTheRoadAndTheBlockedOneBacksOut) {
    Engine engine;
    OpponentTestTrack::registerIn(engine);
    ASSERT_TRUE(engine.loadSceneNow(OpponentTestTrack::name));
    std::vector<Drovak_AICarController*> cars = Object::FindObjectsOfType<Drovak_AICarController>();
    ASSERT_EQ(cars.size(), std::size_t(OpponentTestTrack::carCount));
    // watch[i] belongs to cars[i], and the checks below take the last entry for the car at the
    // wall, so the order of the lookup matters.
    std::vector<Watch> watch(cars.size());

    float t = 0;
    auto done = [&] { return std::all_of(cars.begin(), cars.end(), [](auto* c) { return c->lap >= 3; }); };
    // The limit is simulated time: 150 s is about 9000 steps. Cars that finish early are stepped
    // and watched until the slowest is done, so their lap may go past 3.
    while (!done() && t < 150.0f) {
        engine.step(kFrame);
        t += float(kFrame);
        for (std::size_t i = 0; i < cars.size(); ++i) watch[i].see(*cars[i], t, float(kFrame));
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i]->gameObject().name);
        EXPECT_GE(cars[i]->lap, 3);
        EXPECT_LE(watch[i].furthestOff, OpponentTestTrack::halfWidth);
        EXPECT_LT(watch[i].longestStill, 5.0f);
        // The brake zone before the tight turn slows every car (it does well over 100 km/h elsewhere).
        EXPECT_LT(watch[i].fastestThroughTightTurn, 60.0f);
        // The maximum starts at 0, so this also proves that the car was seen passing the turn.
        EXPECT_GT(watch[i].fastestThroughTightTurn, 20.0f);
    }
    // The car parked against the wall backed out after two seconds before it got anywhere; the others
    // never needed to.
    const Watch& blocked = watch.back();
    EXPECT_NEAR(blocked.firstReverseAt, 2.0f, 0.2f);
    // Fails as well if no waypoint was ever passed, since the time would still be -1.
    EXPECT_GT(blocked.firstWaypointAt, blocked.firstReverseAt);
    for (std::size_t i = 0; i + 1 < cars.size(); ++i) EXPECT_LT(watch[i].firstReverseAt, 0.0f) << i;
}

// Each tuning gets its own engine and track, so cars can't get in each other's way. The loop stops
// in the frame the lap count reaches 1, which allows an exact check.
TEST(TrackDriveTest, EveryShippedCarDrivesALapOnTheRoad) {
    for (const CarTuning& tuning : CarTuning::LoadAll()) {
        SCOPED_TRACE(tuning.name);
        Engine engine;
        engine.registerScene("Solo", [](Scene& s) { OpponentTestTrack::buildTrack(s); });
        ASSERT_TRUE(engine.loadSceneNow("Solo"));
        Drovak_AICarController& ai = OpponentTestTrack::dressCar(engine.activeScene().CreateGameObject(tuning.name),
                                                                 tuning, OpponentTestTrack::startSlot(0), 112, "Enemy");
        Watch watch;
        float t = 0;
        while (ai.lap < 1 && t < 60.0f) {
            engine.step(kFrame);
            t += float(kFrame);
            watch.see(ai, t, float(kFrame));
        }
        EXPECT_EQ(ai.lap, 1);
        EXPECT_LE(watch.furthestOff, OpponentTestTrack::halfWidth);
        // The standing start counts towards this too, so the car has to pull away within a second.
        EXPECT_LT(watch.longestStill, 1.0f);
        EXPECT_LT(watch.fastestThroughTightTurn, 60.0f);
    }
}

// The chaser starts 20 behind the target along the straight, with a limit of 84 against 80, which
// leaves it a little speed to close a gap.
TEST(TrackDriveTest, ChaserKeepsWithin30MetresOfAMovingCar) {
    Engine engine;
    engine.registerScene("Chase", [](Scene& s) { OpponentTestTrack::buildTrack(s); });
    ASSERT_TRUE(engine.loadSceneNow("Chase"));
    CarTuning tuning = CarTuning::Load("rally-hatch");
    auto place = [&](const char* name, float along, float limit, const char* tag) -> Drovak_AICarController& {
        OpponentTestTrack::Slot slot{OpponentTestTrack::onStartStraight(along, 0), OpponentTestTrack::startSlot(0).rotation};
        return OpponentTestTrack::dressCar(engine.activeScene().CreateGameObject(name), tuning, slot, limit, tag);
    };
    Drovak_AICarController& target = place("Target", 40, 80, "Player");
    Drovak_AICarController& chaser = place("Chaser", 20, 84, "Enemy");
    chaser._AIType = Drovak_AICarController::AIType::ChaseTarget;

    float furthest = 0, travelled = 0;
    Vector3 last = chaser.transform().position();
    // 3600 frames, one simulated minute. More than 900 m in that time means an average above 15
    // m/s, or 54 km/h.
    for (int f = 0; f < 60 * 60; ++f) {
        engine.step(kFrame);
        furthest = std::max(furthest, Vector3::Distance(target.transform().position(), chaser.transform().position()));
        // Summed frame by frame, because on a loop the distance between start and end could be
        // small after a long drive.
        travelled += Vector3::Distance(chaser.transform().position(), last);
        last = chaser.transform().position();
    }
    EXPECT_LE(furthest, 30.0f);
    EXPECT_GE(target.totalWaypointPassed, 15);  // the target kept moving round the loop,
    EXPECT_GT(travelled, 900.0f);                // and the chaser with it
    // The test never sets targetChase, so the chaser has to have found the car by itself.
    EXPECT_EQ(chaser.targetChase.get(), &target.transform());
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OpponentFixture.hpp"
#include "opponents/Drovak_AIBrakeZone.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/nav/NavMeshAgent.hpp"
#include "platform/physics/SphereCollider.hpp"

using namespace eng;
using namespace opptest;

namespace {

// One car with a driver on the field, held (canControl false) so the tests can call the driver's steps
// themselves with the speeds they choose; its waypoints lie straight ahead.
struct AIDriverTest : FieldTest {
    Drovak_CarControllerV3* carCtl = nullptr;
    Drovak_AICarController* ai = nullptr;

    void SetUp() override {
        FieldTest::SetUp();
        waypoints({{0, 0, 100}, {100, 0, 100}, {100, 0, 0}});
        carCtl = &car({0, 0, 0}, 0, true);
        ai = carCtl->GetComponent<Drovak_AICarController>();
        carCtl->canControl = false;
        run(0.1);  // start, and settle on the springs
    }
};

TEST_F(AIDriverTest, SetUpWiresTheCarAndMakesNavigatorAndDetector) {
    EXPECT_EQ(ai->carController, carCtl);
    EXPECT_TRUE(carCtl->externalController);
    EXPECT_EQ(ai->rigid, carCtl->GetComponent<Rigidbody>());
    ASSERT_NE(ai->waypointsContainer, nullptr);  // found in the scene
    ASSERT_NE(ai->navigator, nullptr);
    EXPECT_EQ(ai->navigator->gameObject().name, "Navigator");
    EXPECT_EQ(ai->navigator->transform().parent(), &ai->transform());
    EXPECT_FALSE(ai->navigator->updatePosition);
    EXPECT_EQ(ai->navigator->speed, 1.0f);
    EXPECT_EQ(ai->navigator->avoidancePriority, 99);
    ASSERT_NE(ai->detector, nullptr);
    EXPECT_EQ(ai->detector->name, "Detector");
    auto* sphere = ai->detector->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger());
    EXPECT_EQ(sphere->radius(), 100.0f);
}

TEST_F(AIDriverTest, ThrottleAndBrakeFollowSpeedBrakeZoneAndSteering) {
    const struct {
        bool inZone;
        float zoneSpeed, speed, rayInput;
        bool shifting;
        int direction;
        float gas, brake, steer;
    } cases[] = {
        // In a zone of 50 km/h: off the throttle and braking above it, easing on below it.
        {true, 50, 75, 0, false, 1, 0.0f, 0.5f, 0},
        {true, 50, 25, 0, false, 1, 0.5f, 0.0f, 0},
        {true, 50, 50, 0, false, 1, 0.0f, 0.0f, 0},
        {true, 50, 25, 0, true, 1, 0.0f, 0.0f, 0},
        {true, 0, 20, 0, false, 1, 0.0f, 1.0f, 0},  // a zone with no speed stops the car
        // Outside: full throttle when slow, a light brake at speed while steering hard.
        {false, 0, 5, 0, false, 1, 1.0f, 0.0f, 0},
        {false, 0, 5, 0, true, 1, 0.0f, 0.0f, 0},
        {false, 0, 40, 0, false, 1, 1.0f, 0.0f, 0},
        {false, 0, 30, 1, false, 1, 1.0f, 0.25f, 1},
        {false, 0, 20, 1, false, 1, 1.0f, 0.0f, 1},
        {false, 0, 30, 0.6f, false, 1, 1.0f, 0.15f, 0.6f},
        // Backing out, the steering is mirrored.
        {false, 0, 30, 1, false, -1, 1.0f, 0.25f, -1},
    };
    for (const auto& c : cases) {
        ai->inBrakeZone = c.inZone;
        ai->maximumSpeedInBrakeZone = c.zoneSpeed;
        ai->rayInput = c.rayInput;
        ai->ignoreWaypointNow = std::fabs(c.rayInput) > 0.5f;
        carCtl->speed = c.speed;
        carCtl->changingGear = c.shifting;
        carCtl->direction = c.direction;
        ai->Navigation();
        SCOPED_TRACE(testing::Message() << "zone " << c.inZone << " " << c.zoneSpeed << ", " << c.speed << " km/h");
        EXPECT_NEAR(ai->gasInput, c.gas, 1e-4f);
        EXPECT_NEAR(ai->brakeInput, c.brake, 1e-4f);
        EXPECT_NEAR(ai->steerInput, c.steer, 1e-4f);
    }
}

TEST_F(AIDriverTest, NavigatorSteersTowardsTheWaypoint) {
    // A waypoint 45° to the right: the navigator's way, expressed in the car's frame, gives 1.5 × sin 45°.
    ai->waypointsContainer = &waypoints({{50, 0, 50}});
    carCtl->speed = 40;
    ai->Navigation();  // sets the destination
    ai->Navigation();
    EXPECT_NEAR(ai->steerInput, std::min(1.0f, 1.5f * std::sin(45.0f * Mathf::Deg2Rad)), 0.02f);
    ai->waypointsContainer = &waypoints({{-20, 0, 100}});
    ai->Navigation();
    ai->Navigation();
    EXPECT_NEAR(ai->steerInput, -1.5f * std::sin(std::atan2(20.0f, 100.0f)), 0.02f);
    // Steering away from the straight line takes a little off the throttle, never below 0.75.
    EXPECT_NEAR(ai->gasInput, 1.0f - std::fabs(ai->steerInput) / 10.0f, 0.01f);
}

TEST_F(AIDriverTest, FeedHandsInputsToTheCarWithSpeedLimitAndReverse) {
    const struct {
        bool limit;
        float speed;
        int direction;
        float carGas, carBrake;
    } cases[] = {
        {true, 90, 1, 1.0f, 0.2f},   {true, 95, 1, 0.5f, 0.2f}, {true, 100, 1, 0.0f, 0.2f},
        {true, 130, 1, 0.0f, 0.2f},  {false, 130, 1, 1.0f, 0.2f},
        // Backing out: no throttle, and the driver's throttle drives the car backwards through its brake.
        {false, 10, -1, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        ai->limitSpeed = c.limit;
        ai->maximumSpeed = 100;
        ai->gasInput = 1.0f;
        ai->brakeInput = 0.2f;
        carCtl->speed = c.speed;
        carCtl->direction = c.direction;
        ai->FeedDrovak();
        SCOPED_TRACE(testing::Message() << c.speed << " km/h, direction " << c.direction);
        EXPECT_NEAR(carCtl->gasInput, c.carGas, 1e-4f);
        EXPECT_NEAR(carCtl->brakeInput, c.carBrake, 1e-4f);
    }
    // The car's steering eases towards the driver's at 20 × the step per step; unsmoothed it follows at once.
    carCtl->steerInput = 0;
    ai->steerInput = 1;
    ai->FeedDrovak();
    EXPECT_NEAR(carCtl->steerInput, 0.4f, 1e-4f);
    ai->FeedDrovak();
    EXPECT_NEAR(carCtl->steerInput, 0.64f, 1e-4f);
    ai->smoothedSteer = false;
    ai->steerInput = -0.3f;
    ai->FeedDrovak();
    EXPECT_FLOAT_EQ(carCtl->steerInput, -0.3f);
}

TEST_F(AIDriverTest, RaysSteerAwayFromObstaclesAndIgnoreTheCarsOwnParts) {
    Vector3 origin = ai->frontAxlePoint();
    // A thin post whose face the ray at `angle` meets at `distance`.
    auto post = [&](float angle, float distance) {
        Vector3 dir = Quaternion::Euler(0, angle, 0) * Vector3::forward();
        return &box(origin + dir * (distance + 0.1f), {1.0f, 2.0f, 0.2f}, angle).gameObject();
    };
    const struct {
        std::vector<std::pair<float, float>> posts;  // angle, distance
        float rayInput;
        bool counts, ignoreWaypoint;
    } cases[] = {
        {{}, 0.0f, false, false},
        // Tight right just past half its length: exactly half would put -0.5 on the threshold, where a
        // rounding of the post's pose decides.
        {{{7, 10.05f}}, -0.5f, true, false},
        {{{7, 10}, {-7, 10}}, 0.0f, true, false},     // both tight rays: they cancel
        {{{7, 4}}, -0.8f, true, true},
        {{{-25, 10}}, 0.25f, true, false},            // wide left
        {{{25, 5}, {7, 15}}, -0.625f, true, true},    // wide and tight right add up
        {{{-90, 1.8f}}, 0.4f, true, false},           // side left
        {{{90, 2.7f}}, -0.1f, true, false},           // side right, near its end
    };
    for (const auto& c : cases) {
        std::vector<GameObject*> made;
        for (auto [angle, distance] : c.posts) made.push_back(post(angle, distance));
        ai->FixedRaycasts();
        SCOPED_TRACE(testing::Message() << c.posts.size() << " posts, expected " << c.rayInput);
        EXPECT_NEAR(ai->rayInput, c.rayInput, 0.01f);
        EXPECT_EQ(ai->raycasting, c.counts);
        EXPECT_EQ(ai->ignoreWaypointNow, c.ignoreWaypoint);
        for (GameObject* g : made) Object::Destroy(g);
        engine.step(kFrame);
    }
    // A trigger volume and a part of the car itself, both right in front of the rays, do not count.
    box(origin + Vector3{0, 0, 6}, {6, 2, 1}, 0, true);
    box({0, 0, 3.5f}, {3, 1, 0.3f}, 0, false, &carCtl->transform());  // a bull bar sticking out
    ai->FixedRaycasts();
    EXPECT_FALSE(ai->raycasting);
    EXPECT_EQ(ai->rayInput, 0.0f);
}

TEST_F(AIDriverTest, StuckCarBacksOutAfterTwoSecondsUntilFourSecondsOr25Kmh) {
    carCtl->speed = 3;
    int steps = 0;
    while (carCtl->direction == 1 && steps < 1000) ai->Resetting(), ++steps;
    EXPECT_NEAR(steps, 100, 1);  // 2 s of 0.02 s steps
    while (carCtl->direction == -1 && steps < 1000) ai->Resetting(), ++steps;
    EXPECT_NEAR(steps, 200, 1);  // back to forward at 4 s, and the count starts again
    EXPECT_EQ(ai->resetTime, 0.0f);

    // Reaching 25 km/h while backing out ends it at once.
    ai->resetTime = 2.5f;
    carCtl->direction = -1;
    carCtl->speed = 25;
    ai->Resetting();
    EXPECT_EQ(carCtl->direction, 1);
    EXPECT_EQ(ai->resetTime, 0.0f);

    // Only a slow car that is not rolling forwards counts as stuck.
    const struct {
        float speed, forward;
        bool grows;
    } cases[] = {{6, 0, false}, {3, 2, false}, {3, -1, true}, {5, 0.5f, true}};
    for (const auto& c : cases) {
        ai->resetTime = 0;
        carCtl->speed = c.speed;
        ai->rigid->setVelocity(carCtl->transform().forward() * c.forward);
        ai->Resetting();
        EXPECT_EQ(ai->resetTime > 0, c.grows) << c.speed << " km/h, " << c.forward << " m/s";
    }
}

TEST_F(AIDriverTest, PassingWaypointsCountsThemAndLapsWrapToTheFirst) {
    ai->waypointsContainer = &waypoints({{0, 0, 200}, {200, 0, 200}, {200, 0, 0}});
    ai->nextWaypointPassRadius = 20;
    const struct {
        Vector3 at;
        int current, lap, total;
    } visits[] = {
        {{0, 0, 150}, 0, 0, 0},    // still too far from the first
        {{5, 0, 190}, 1, 0, 1},
        {{190, 0, 195}, 2, 0, 2},
        {{200, 0, 15}, 0, 1, 3},   // past the last: back to the first, one lap more
        {{0, 0, 185}, 1, 1, 4},
    };
    for (const auto& v : visits) {
        carCtl->transform().setPosition(v.at + Vector3{0, 3, 0});  // height does not matter
        ai->Navigation();
        EXPECT_EQ(ai->currentWaypoint, v.current) << v.at.x << "," << v.at.z;
        EXPECT_EQ(ai->lap, v.lap);
        EXPECT_EQ(ai->totalWaypointPassed, v.total);
    }
    // A loop that shrank under the car starts it again from its first waypoint.
    ai->currentWaypoint = 7;
    carCtl->transform().setPosition({0, 0, 0});
    ai->Navigation();
    EXPECT_EQ(ai->currentWaypoint, 0);
}

TEST_F(AIDriverTest, HeldCarIsLeftAlone) {
    Drovak_CarControllerV3& quarry = car({30, 0, 20}, 0, false, "Player", "Quarry");
    ai->navigator->transform().setLocalPosition({0, 3, 0});
    carCtl->gasInput = 0.3f;
    Vector3 start = carCtl->transform().position();
    run(3.0);
    EXPECT_EQ(ai->navigator->transform().localPosition(), Vector3(0, 3, 0));
    EXPECT_FALSE(ai->targetChase);
    EXPECT_FLOAT_EQ(carCtl->gasInput, 0.3f);  // no input reached the car
    EXPECT_EQ(ai->resetTime, 0.0f);
    EXPECT_EQ(ai->currentWaypoint, 0);
    EXPECT_LT(Vector3::Distance(carCtl->transform().position(), start), 0.05f);

    // Released, everything the hold kept still starts at once.
    carCtl->canControl = true;
    run(0.5);
    EXPECT_NE(ai->navigator->transform().localPosition(), Vector3(0, 3, 0));
    EXPECT_EQ(ai->targetChase.get(), &quarry.transform());
    EXPECT_GT(ai->resetTime, 0.0f);
    EXPECT_GT(carCtl->speed, 5.0f);
}

TEST_F(AIDriverTest, WithoutWaypointsOrTargetTheCarIsHeldOnFullBrake) {
    const struct {
        Drovak_AICarController::AIType type;
        bool container, points;
        const char* error;  // logged at every physics step, or nothing
    } cases[] = {
        {Drovak_AICarController::AIType::FollowWaypoints, false, false, "Waypoints Container Couldn't Found!"},
        {Drovak_AICarController::AIType::FollowWaypoints, true, false, "Waypoints Container Doesn't Have Any Waypoints!"},
        {Drovak_AICarController::AIType::ChaseTarget, false, false, nullptr},
    };
    for (const auto& c : cases) {
        newField();
        if (c.container) waypoints({});
        Drovak_CarControllerV3& held = car({0, 0, 0}, 0, true);
        auto* driver = held.GetComponent<Drovak_AICarController>();
        driver->_AIType = c.type;
        // Held well past the stuck time: a car held on purpose is not backed out, which would let its
        // brake go.
        bool braked = true;
        for (int f = 0; f < 60 * 5; ++f) {
            engine.step(kFrame);
            braked = braked && (f < 2 || (held.brakeInput == 1.0f && held.direction == 1));
        }
        SCOPED_TRACE(c.error ? c.error : "no target");
        EXPECT_TRUE(braked);
        if (c.error) {
            EXPECT_NEAR(double(Debug::count(c.error)), 250.0, 1.0);  // every physics step
        } else {
            EXPECT_EQ(Debug::lines().size(), 0u) << (Debug::lines().empty() ? "" : Debug::lines().front().text);
        }
        EXPECT_EQ(driver->steerInput, 0.0f);
        EXPECT_EQ(driver->gasInput, 0.0f);
        EXPECT_EQ(driver->brakeInput, 1.0f);
        EXPECT_EQ(held.gasInput, 0.0f);
        EXPECT_EQ(held.brakeInput, 1.0f);
        EXPECT_LT(held.speed, 1.0f);
    }
}

TEST_F(AIDriverTest, StopAndClosestEnemy) {
    ai->gasInput = 1;
    ai->steerInput = -0.5f;
    ai->Stop();
    EXPECT_EQ(ai->steerInput, 0.0f);
    EXPECT_EQ(ai->gasInput, 0.0f);
    EXPECT_EQ(ai->brakeInput, 1.0f);

    Vector3 here = carCtl->transform().position() - Vector3::up() * tuning.RideHeight();
    Drovak_CarControllerV3& far = car(here + Vector3{0, 0, 60}, 0, false, "Player", "Far");
    Drovak_CarControllerV3& nearA = car(here + Vector3{30, 0, 0}, 0, false, "Player", "NearA");
    Drovak_CarControllerV3& nearB = car(here + Vector3{-30, 0, 0}, 0, false, "Player", "NearB");
    EXPECT_EQ(ai->GetClosestEnemy({}), nullptr);
    EXPECT_EQ(ai->GetClosestEnemy({&far}), &far.transform());
    EXPECT_EQ(ai->GetClosestEnemy({&far, &nearA, &nearB}), &nearA.transform());
    EXPECT_EQ(ai->GetClosestEnemy({&nearB, &nearA, &far}), &nearB.transform());  // a tie: the first
}

TEST_F(AIDriverTest, SpawnedAndDestroyedNoticesReachEveryListener) {
    std::vector<std::string> heard;
    int a = Drovak_AICarController::OnDrovakAISpawned.Subscribe(
        [&](Drovak_AICarController& d) { heard.push_back("spawned " + d.gameObject().name); });
    int b = Drovak_AICarController::OnDrovakAISpawned.Subscribe([&](Drovak_AICarController&) { heard.push_back("again"); });
    int c = Drovak_AICarController::OnDrovakAIDestroyed.Subscribe(
        [&](Drovak_AICarController& d) { heard.push_back("destroyed " + d.gameObject().name); });

    Drovak_CarControllerV3& other = car({20, 0, 0}, 0, true, "Enemy", "Other");
    auto* driver = other.GetComponent<Drovak_AICarController>();
    driver->setEnabled(false);
    driver->setEnabled(true);
    Drovak_AICarController::OnDrovakAISpawned.Unsubscribe(b);
    Object::Destroy(&other.gameObject());
    engine.step(kFrame);
    Drovak_AICarController::OnDrovakAISpawned.Unsubscribe(a);
    Drovak_AICarController::OnDrovakAIDestroyed.Unsubscribe(c);

    EXPECT_EQ(heard, (std::vector<std::string>{"spawned Other", "again", "spawned Other", "again", "destroyed Other"}));
    EXPECT_EQ(Drovak_AICarController::OnDrovakAISpawned.listenerCount(), 0u);
}

TEST_F(AIDriverTest, BrakeZonesCountWhenTheCarItselfIsInside) {
    auto& zone = box({0, 1.5f, 60}, {20, 3, 20}, 0, true);
    zone.gameObject().AddComponent<Drovak_AIBrakeZone>().targetSpeed = 45;
    run(0.1);
    EXPECT_FALSE(ai->inBrakeZone);  // its detector sphere reaches the zone; the car does not

    Vector3 lift = Vector3::up() * tuning.RideHeight();
    const struct {
        Vector3 at;
        bool in;
        float speed;
    } moves[] = {{{0, 0, 58}, true, 45}, {{0, 0, 20}, false, 0}, {{5, 0, 55}, true, 45}, {{0, 0, 150}, false, 0}};
    for (const auto& m : moves) {
        ai->rigid->MovePosition(m.at + lift);
        run(0.1);
        EXPECT_EQ(ai->inBrakeZone, m.in) << m.at.z;
        EXPECT_EQ(ai->maximumSpeedInBrakeZone, m.speed) << m.at.z;
    }
}

TEST_F(AIDriverTest, ChaseTargetsComeFromTheDetectorAndLeaveWhenGone) {
    Drovak_CarControllerV3& quarry = car({40, 0, 30}, 0, false, "Player", "Quarry");
    Drovak_CarControllerV3& rival = car({-20, 0, 10}, 0, false, "Enemy", "Rival");
    Drovak_CarControllerV3& farQuarry = car({0, 0, -160}, 0, false, "Player", "FarQuarry");
    carCtl->canControl = true;
    carCtl->gasInput = 0;
    ai->_AIType = Drovak_AICarController::AIType::ChaseTarget;
    run(0.1);
    ASSERT_EQ(ai->targetsInZone.size(), 1u);  // only the car of the target tag inside the sphere
    EXPECT_EQ(ai->targetsInZone[0].get(), &quarry);
    EXPECT_EQ(ai->targetChase.get(), &quarry.transform());
    (void)rival;
    (void)farQuarry;

    // Out of reach (beyond 1.25 × the radius) it is dropped by the next frame; so is a deactivated one.
    quarry.rigidbody()->MovePosition({0, tuning.RideHeight(), 140});
    run(0.05);
    EXPECT_TRUE(ai->targetsInZone.empty());
    EXPECT_FALSE(ai->targetChase);
    quarry.rigidbody()->MovePosition({10, tuning.RideHeight(), 30});
    run(0.1);
    ASSERT_EQ(ai->targetsInZone.size(), 1u);
    quarry.gameObject().SetActive(false);
    run(0.05);
    EXPECT_TRUE(ai->targetsInZone.empty());
    EXPECT_FALSE(ai->targetChase);
}

}  // namespace

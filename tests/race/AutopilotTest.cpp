#include <gtest/gtest.h>

#include <cmath>

#include "bike/BikeCamera.hpp"
#include "bike/BikeControl.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/WaypointsManager.hpp"
#include "scenes/BikeTestGround.hpp"
#include "state/GameConstants.hpp"

using eng::Vector3;

namespace {

// Course geometry, no scene needed.
struct AutopilotMathTest : ::testing::Test {
    eng::Engine engine;  // components need a current engine to exist
    Autopilot pilot;
    // 100 m north, a right-angle turn east, 100 m east.
    std::vector<Vector3> ell = {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}, {50, 0, 100}, {100, 0, 100}};
};

TEST_F(AutopilotMathTest, LocatesAndLooksAheadAlongTheCourse) {
    auto at = Autopilot::locate(ell, {3, 7, 75}, 0);
    EXPECT_EQ(at.segment, 1);
    EXPECT_NEAR(at.t, 0.5f, 1e-4f);
    EXPECT_NEAR(at.distance, 3, 1e-4f);  // across the ground: height does not count
    Vector3 p = Autopilot::ahead(ell, at, 40);  // 25 m to the corner, 15 m past it
    EXPECT_NEAR(p.x, 15, 1e-3f);
    EXPECT_NEAR(p.z, 100, 1e-3f);
    p = Autopilot::ahead(ell, at, 1000);  // never past the end
    EXPECT_NEAR(p.x, 100, 1e-3f);
    // The search stays near the last place: a course that doubles back is not confused with itself.
    std::vector<Vector3> hairpin = {{0, 0, 0},   {0, 0, 25},  {0, 0, 50}, {0, 0, 75}, {0, 0, 100},
                                    {4, 0, 100}, {4, 0, 75}, {4, 0, 50}, {4, 0, 25}, {4, 0, 0}};
    EXPECT_EQ(Autopilot::locate(hairpin, {1, 0, 60}, 1).segment, 2);
    EXPECT_EQ(Autopilot::locate(hairpin, {1, 0, 60}, 7).segment, 6);  // on the way back, though the way out is nearer
}

TEST_F(AutopilotMathTest, SlowsInTimeForTurnsAhead) {
    const float cap = pilot.cornerSpeed(0, 1);
    // Tighter turns are slower; the same angle over a longer stretch is faster.
    EXPECT_LT(pilot.cornerSpeed(90, 20), pilot.cornerSpeed(45, 20));
    EXPECT_LT(pilot.cornerSpeed(90, 20), pilot.cornerSpeed(90, 60));
    EXPECT_GE(pilot.cornerSpeed(180, 1), pilot.tuning.slowCornerSpeed);
    EXPECT_LE(pilot.cornerSpeed(1, 500), cap);

    std::vector<Vector3> straight = {{0, 0, 0}, {0, 0, 500}, {0, 0, 1000}};
    EXPECT_EQ(pilot.allowedSpeed(straight, Autopilot::locate(straight, {0, 0, 10}, 0)), cap);
    const float nearCorner = pilot.allowedSpeed(ell, Autopilot::locate(ell, {0, 0, 95}, 1));
    const float farCorner = pilot.allowedSpeed(ell, Autopilot::locate(ell, {0, 0, 70}, 1));
    EXPECT_LT(nearCorner, farCorner);
    EXPECT_LT(farCorner, cap);
    // Just past the corner's waypoint the bike is still in the turn: it holds the corner's speed until it
    // reaches the next waypoint, instead of opening the throttle with the turn half done.
    const float inCorner = pilot.allowedSpeed(ell, Autopilot::locate(ell, {5, 0, 100}, 2));
    EXPECT_NEAR(inCorner, pilot.cornerSpeed(90, 50), 0.01f);
    EXPECT_EQ(pilot.allowedSpeed(ell, Autopilot::locate(ell, {55, 0, 100}, 3)), cap);
    // A bike thrown wide of its aim slows to turn back; a small correction costs no speed.
    EXPECT_EQ(pilot.headingSpeed(pilot.tuning.turnBackAngle - 1), eng::Mathf::Infinity);
    EXPECT_EQ(pilot.headingSpeed(-120), pilot.tuning.slowCornerSpeed);
    EXPECT_EQ(pilot.headingSpeed(pilot.tuning.turnBackAngle + 1), pilot.tuning.slowCornerSpeed);
    // Braking from the allowed speed at the assumed deceleration just makes the corner's speed.
    const float v = nearCorner, d = 5;
    EXPECT_NEAR(v * v - 2 * pilot.brakeDecel() * d, std::pow(pilot.cornerSpeed(90, 50), 2), 1.0f);
}

TEST_F(AutopilotMathTest, CornersBrakesAndRunsOnTheBikesOwnGripAndTopSpeed) {
    // No fixed cap: on a straight it asks for all the bike has, and a dearer bike (more grip, a higher
    // limit) corners, brakes and runs faster. More skill dares more of the same grip.
    std::vector<Vector3> straight = {{0, 0, 0}, {0, 0, 500}, {0, 0, 1000}};
    struct Bike {
        float grip, limit;
    };
    float lastCorner = 0, lastBrake = 0;
    for (Bike b : {Bike{1.0f, 220}, Bike{1.22f, 256}, Bike{1.5f, 300}}) {
        pilot.rideBike(b.grip, b.limit);
        EXPECT_NEAR(pilot.topSpeed(), b.limit / BikeControl::speedFactor, 1e-3f);
        EXPECT_NEAR(pilot.allowedSpeed(straight, Autopilot::locate(straight, {0, 0, 10}, 0)), pilot.topSpeed(), 1e-3f);
        EXPECT_NEAR(pilot.cornerGrip(), pilot.tuning.cornerGrip * b.grip * (pilot.tuning.skillFloor +
                                                                            (1 - pilot.tuning.skillFloor) * pilot.tuning.skill),
                    1e-4f);
        EXPECT_GT(pilot.cornerSpeed(90, 50), lastCorner);
        EXPECT_GT(pilot.brakeDecel(), lastBrake);
        lastCorner = pilot.cornerSpeed(90, 50);
        lastBrake = pilot.brakeDecel();
    }
    // v² = grip × radius: a 90° turn over 50 m has a radius of 50 / (π/2).
    EXPECT_NEAR(std::pow(pilot.cornerSpeed(90, 50), 2), pilot.cornerGrip() * 50 / (eng::Mathf::PI / 2), 0.01f);
    const float dared = pilot.cornerSpeed(90, 50);
    pilot.tuning.skill = 1;
    EXPECT_GT(pilot.cornerSpeed(90, 50), dared);
    pilot.tuning.skill = 0;
    EXPECT_LT(pilot.cornerSpeed(90, 50), dared);
}

TEST_F(AutopilotMathTest, TheRacingLineUsesTheRoadsWidthWithinItsEdges) {
    // A right-angle bend of 40 m radius on a road 12 m wide (a line kept 1.5 m from the edges), its centre
    // drawn every 5 m: the line swings out before the bend, cuts to the inside at its middle and out again,
    // so its turns are gentler than the centre's.
    std::vector<Vector3> centre;
    const float r = 40;
    for (int i = 0; i <= 32; ++i) centre.push_back({0, 0, 5.0f * i});
    for (int i = 1; i <= 12; ++i) {
        float a = eng::Mathf::PI / 2 * i / 12;
        centre.push_back({r - r * std::cos(a), 0, 160 + r * std::sin(a)});
    }
    for (int i = 1; i <= 32; ++i) centre.push_back({r + 5.0f * i, 0, 160 + r});
    const float half = 4.5f;
    std::vector<Vector3> line = Autopilot::racingLine(centre, half, 8);
    ASSERT_GT(line.size(), 30u);  // a point every 8 m
    EXPECT_EQ(line.front(), centre.front());
    EXPECT_EQ(line.back(), centre.back());
    auto nearest = [](const std::vector<Vector3>& course, Vector3 p) {
        auto on = Autopilot::locate(course, p, 0);
        for (int from = 4; from < static_cast<int>(course.size()) - 1; from += 4) {
            auto o = Autopilot::locate(course, p, from);
            if (o.distance < on.distance) on = o;
        }
        return on;
    };
    float inside = 0, outside = 0;
    for (const Vector3& p : line) {
        EXPECT_LE(nearest(centre, p).distance, half + 0.05f) << p.x << " " << p.z;
        // The bend turns right (towards +x) round (40, 160): the inside is towards that point.
        if (p.z > 160) inside = std::max(inside, r - Vector3::Distance(p, {r, 0, 160}));
        if (p.z > 100 && p.z < 160) outside = std::min(outside, p.x);
    }
    EXPECT_GT(inside, 2.0f) << "the line cuts the bend's inside";
    EXPECT_LT(outside, -1.0f) << "and comes into it from the outside";
    // Its sharpest turn, in degrees per metre, is gentler than the centre's corner.
    auto sharpest = [](const std::vector<Vector3>& course) {
        float worst = 0;
        for (std::size_t k = 1; k + 1 < course.size(); ++k) {
            Vector3 in = course[k] - course[k - 1], out = course[k + 1] - course[k];
            float turn = std::abs(Vector3::SignedAngle(in, out, Vector3::up()));
            worst = std::max(worst, turn / (0.5f * (in.magnitude() + out.magnitude())));
        }
        return worst;
    };
    EXPECT_LT(sharpest(line), 0.95f * sharpest(centre));
}

TEST_F(AutopilotMathTest, SteersInProportionAndSavesTheLockForSpeed) {
    const AutopilotTuning& t = pilot.tuning;
    // A small correction turns the bars in proportion at any speed, either way.
    EXPECT_NEAR(pilot.steer(10, 2), 10 / t.fullSteerAngle, 1e-5f);
    EXPECT_NEAR(pilot.steer(-10, 30), -10 / t.fullSteerAngle, 1e-5f);
    // A big one: full lock only from the full-lock speed; slower, a share of it that grows with speed.
    EXPECT_EQ(pilot.steer(-120, t.fullLockSpeed), -1);
    EXPECT_EQ(pilot.steer(120, 2 * t.fullLockSpeed), 1);
    EXPECT_NEAR(pilot.steer(120, 0.75f * t.fullLockSpeed), 0.75f, 1e-5f);
    // Facing away from the aim at a crawl it turns round on full lock.
    EXPECT_EQ(pilot.steer(120, 0), 1);
    EXPECT_EQ(pilot.steer(-t.turnBackAngle - 1, t.slowCornerSpeed), -1);
    EXPECT_EQ(pilot.steer(t.turnBackAngle - 1, 0), t.lowSpeedLock);
    // On a bike of its own, at speed the bars go no further than the angle where the front tyre grips best.
    pilot.rideBike(1, 220, 30);
    for (float speed : {15.0f, 25.0f, 35.0f}) {
        const float wheelLock = BikeControl::steerLock(30, speed * BikeControl::speedFactor, 30);
        EXPECT_LE(pilot.steer(60, speed), 1.0f);
        EXPECT_NEAR(pilot.steer(60, speed) * wheelLock, std::min(wheelLock, std::max(t.gripSteerAngle, t.lowSpeedLock * wheelLock)),
                    0.5f)
            << speed;
    }
}

TEST_F(AutopilotMathTest, AimsBesideOpponentsInItsPath) {
    eng::Scene& scene = (engine.registerScene("Empty", [](eng::Scene&) {}), engine.loadSceneNow("Empty"),
                         engine.activeScene());
    eng::Transform& bike = scene.CreateGameObject("Bike").transform();  // at the origin, facing +z
    const float clear = pilot.tuning.passClearance;
    Vector3 aim{0, 0, 20};
    // Nobody ahead, or only beside or behind: the aim stands.
    EXPECT_EQ(pilot.pass(bike, aim, {}), aim);
    EXPECT_EQ(pilot.pass(bike, aim, {{clear + 1, 0, 8}, {0, 0, -6}, {0, 0, pilot.tuning.trafficLookAhead + 1}}), aim);
    // One car dead ahead: go round it, far enough to clear it.
    Vector3 round = pilot.pass(bike, aim, {{0.5f, 0, 10}});
    EXPECT_GE(std::abs(round.x - 0.5f), clear);
    EXPECT_LT(round.x, 0.5f);  // on the side with more room towards the aim
    // Two cars side by side across the line: the gap chosen clears both.
    Vector3 gap = pilot.pass(bike, aim, {{-1, 0, 10}, {1.5f, 0, 14}});
    for (float x : {-1.0f, 1.5f}) EXPECT_GE(std::abs(gap.x - x), clear) << x;
}

// The autopilot on the bike's proving ground, with the race controller and level set-up it waits for.
struct AutopilotRideTest : ::testing::Test {
    eng::Engine engine;
    BikeTestGround::Made ground;
    GamePlayManager* gpm = nullptr;
    LevelManager* lm = nullptr;
    Autopilot* pilot = nullptr;
    WaypointsManager* course = nullptr;
    std::vector<Vector3> points;

    void SetUp() override {
        GameConstants::resetToInitial();
        engine.registerScene("Ground", [this](eng::Scene& s) {
            ground = BikeTestGround::build(s, {});
            eng::GameObject& hub = s.CreateGameObject("Hub");
            gpm = &hub.AddComponent<GamePlayManager>();
            lm = &hub.AddComponent<LevelManager>();
            gpm->lm = lm;
            lm->gpm = gpm;
            lm->intcount = 4;  // the countdown is over
            gpm->player = ground.bike.bike;
            gpm->mainCam = &ground.camera->gameObject();
            pilot = &hub.AddComponent<Autopilot>();
            pilot->gpm = gpm;
            eng::GameObject& wps = s.CreateGameObject("Course");
            course = &wps.AddComponent<WaypointsManager>();
            for (std::size_t i = 0; i < points.size(); ++i)
                s.CreateGameObject("WP" + std::to_string(i), &wps.transform()).transform().setPosition(points[i]);
        });
    }
    void TearDown() override { GameConstants::resetToInitial(); }
    void start(Vector3 bikeAt) {
        engine.loadSceneNow("Ground");
        gpm->player->transform().setPosition(bikeAt);
        engine.step(1.0 / 60);
    }
    eng::Transform& bike() { return gpm->player->transform(); }
};

TEST_F(AutopilotRideTest, RidesTheSlalomThroughEveryGate) {
    const float lane = BikeTestGround::kSlalomLane;
    points.push_back({lane, 0, 100});
    for (int g = 0; g < BikeTestGround::kSlalomGates; ++g) points.push_back(BikeTestGround::slalomGate(g));
    points.push_back({lane, 0, BikeTestGround::kSlalomFirstGate + 7 * BikeTestGround::kSlalomGateGap});
    start({lane, BikeTestGround::kRideHeight, 100});
    int gate = 0;
    float worst = 0;
    for (int f = 0; f < 60 * 60 && gate < BikeTestGround::kSlalomGates; ++f) {
        engine.step(1.0 / 60);
        Vector3 centre = BikeTestGround::slalomGate(gate);
        if (bike().position().z >= centre.z) {
            worst = std::max(worst, std::abs(bike().position().x - centre.x));
            ++gate;
        }
    }
    EXPECT_EQ(gate, BikeTestGround::kSlalomGates) << "stopped before gate " << gate;
    EXPECT_LT(worst, BikeTestGround::kSlalomGateWidth / 2) << "missed a gate by " << worst << " m";
}

TEST_F(AutopilotRideTest, WaitsForTheStartAndPutsAFallenBikeBackUp) {
    const float lane = BikeTestGround::kStreetLane;
    points = {{lane, 0, 0}, {lane, 0, 1000}, {lane, 0, 2000}};
    start({lane, BikeTestGround::kRideHeight, 10});
    lm->intcount = 3;  // still counting down
    for (int f = 0; f < 120; ++f) engine.step(1.0 / 60);
    EXPECT_LT(bike().position().z, 11);
    lm->intcount = 4;
    for (int f = 0; f < 240; ++f) engine.step(1.0 / 60);
    EXPECT_GT(bike().position().z, 20);

    // Knocked flat on its side: within a couple of seconds it is upright and riding on.
    bike().setRotation(eng::Quaternion::Euler(0, 0, 90));
    const float fallenAt = bike().position().z;
    bool upright = false;
    for (int f = 0; f < 60 * 5 && !upright; ++f) {
        engine.step(1.0 / 60);
        upright = bike().up().y > 0.9f && bike().position().z > fallenAt + 5;
    }
    EXPECT_TRUE(upright);

    // Once the race is decided it lets go and brakes, even after the main camera has been switched off.
    auto speed = [&] { return gpm->player->GetComponent<eng::Rigidbody>()->velocity().magnitude(); };
    GameConstants::isLevelComplete = true;
    engine.step(1.0 / 60);
    const float decided = speed();
    for (int f = 0; f < 60 * 4; ++f) engine.step(1.0 / 60);
    EXPECT_FALSE(gpm->mainCam->activeInHierarchy());
    const BikeControl& control = *gpm->player->GetComponent<BikeControl>();
    EXPECT_EQ(control.accelFwd, 0);
    EXPECT_EQ(control.accelBack, -1);
    EXPECT_LT(speed(), decided - 2);
}

}  // namespace

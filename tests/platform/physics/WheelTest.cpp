// Wheel colliders: the suspension's rest, driving, braking on a slope, read-backs, and speed.
#include <cmath>

#include "PhysicsFixture.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"

using namespace eng;
using namespace eng::test;

namespace {

float speedOf(const Rigidbody& rb) { return rb.velocity().magnitude(); }

}  // namespace

TEST(WheelFrictionCurveTest, RisesToTheExtremumThenEasesToTheAsymptote) {
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    EXPECT_EQ(c.Evaluate(0), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 0.5f);
    EXPECT_GT(c.Evaluate(0.2f), 0.5f);  // steep start
    EXPECT_LT(c.Evaluate(0.39f), 1.0f);
    EXPECT_GT(c.Evaluate(0.41f), c.Evaluate(0.6f));
    EXPECT_GT(c.Evaluate(0.6f), c.Evaluate(0.79f));
    c.stiffness = 0.5f;
    EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 0.5f);
    EXPECT_FLOAT_EQ(c.peak(), 0.5f);
}

TEST_F(PhysicsTest, CarAtRestSettlesAtTheTargetPositionOfItsSuspension) {
    ground();
    Car c = car({0, 0.6f, 0});
    seconds(3);
    for (WheelCollider* w : c.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->sprungMass(), 250.0f, 0.01f);
        // The sprung-mass preload makes the rest compression target × travel, whatever the spring.
        EXPECT_NEAR(w->compression(), 0.5f * 0.3f, 0.02f * 0.15f) << w->gameObject().name;
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, 250 * 9.81f, 25.0f);
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(w->rpm(), 0.0f, 0.1f);
        // The kept contact is the one the copy gave.
        ASSERT_NE(w->groundHit(), nullptr);
        EXPECT_EQ(w->groundHit()->force, hit.force);
        EXPECT_EQ(w->groundHit()->point, hit.point);
        EXPECT_EQ(w->groundHit()->collider, hit.collider);
    }
    // Mount at the body's centre: 0.15 of travel left hanging plus the radius.
    EXPECT_NEAR(c.body->position().y, 0.15f + 0.35f, 0.003f);
    EXPECT_LT(speedOf(*c.body), 1e-3f);

    // A softer spring carries the same car at the same height.
    Car soft = car({10, 0.6f, 0});
    for (WheelCollider* w : soft.wheels) w->suspensionSpring.spring = 12000;
    seconds(4);
    EXPECT_NEAR(soft.wheels[0]->compression(), 0.15f, 0.003f);
}

TEST_F(PhysicsTest, BikeShareOfMassBalancesAboutItsCentreOfMass) {
    ground();
    GameObject& bike = object("Bike", {0, 0.8f, 0});
    bike.AddComponent<BoxCollider>().setSize({0.3f, 0.4f, 1.6f});
    auto& rb = bike.AddComponent<Rigidbody>();
    rb.setMass(200);
    rb.setCenterOfMass({0, -0.2f, 0.1f});  // 0.6 behind the front axle, 0.6 + 0.0 ahead of the rear
    std::vector<WheelCollider*> wheels;
    for (float z : {0.7f, -0.5f}) {
        GameObject& w = object(z > 0 ? "Front" : "Back", {0, 0.8f, z}, &bike.transform());
        wheels.push_back(&w.AddComponent<WheelCollider>());
        wheels.back()->radius = 0.3f;
        wheels.back()->suspensionDistance = 0.2f;
    }
    step();
    // Front share = M · (rear distance) / wheelbase = 200 · 0.6 / 1.2.
    EXPECT_NEAR(wheels[0]->sprungMass(), 100.0f, 0.01f);
    EXPECT_NEAR(wheels[1]->sprungMass(), 100.0f, 0.01f);
    rb.setCenterOfMass({0, -0.2f, 0.4f});
    step();
    EXPECT_NEAR(wheels[0]->sprungMass(), 200 * 0.9f / 1.2f, 0.01f);
    EXPECT_NEAR(wheels[0]->sprungMass() + wheels[1]->sprungMass(), 200.0f, 0.01f);
}

TEST_F(PhysicsTest, MotorTorqueDrivesTheCarForwardWithoutWheelspin) {
    ground();
    Car c = car({0, 0.5f, 0});
    seconds(1);
    // A light wheel under a big torque: 600 N·m on 20 kg, 0.35 m (a naive tyre step would spin it up).
    for (int i : {2, 3}) c.wheels[i]->motorTorque = 600;
    float rpmBefore = 0;
    seconds(3);
    EXPECT_GT(c.body->velocity().z, 3.0f);
    EXPECT_NEAR(c.body->position().x, 0.0f, 0.05f);
    for (int i : {2, 3}) {
        WheelHit hit;
        ASSERT_TRUE(c.wheels[i]->GetGroundHit(hit));
        EXPECT_LT(hit.forwardSlip, 0.0f);  // driving
        EXPECT_GT(hit.forwardSlip, -c.wheels[i]->forwardFriction.extremumSlip);
        // rpm is the wheel's spin ω·60/2π, and the spin is the rolling speed plus the slip: ω·r = v·(1 − slip).
        float omega = c.body->velocity().z * (1 - hit.forwardSlip) / 0.35f;
        EXPECT_NEAR(c.wheels[i]->rpm(), omega * 60 / (2 * Mathf::PI), 0.5f);
        rpmBefore = c.wheels[i]->rpm();
    }
    // Free-rolling front wheels spin at exactly the rolling speed.
    float rolling = c.body->velocity().z / 0.35f * 60 / (2 * Mathf::PI);
    EXPECT_NEAR(c.wheels[0]->rpm(), rolling, 0.01f * rolling);
    EXPECT_GT(rpmBefore, 0.0f);
}

TEST_F(PhysicsTest, BrakedCarHoldsStillOnASlopeAndRollsDownWithoutTheBrake) {
    Quaternion tilt = Quaternion::Euler(-10, 0, 0);  // rises towards +Z
    staticBox("Slope", tilt * Vector3(0, -1, 0), {40, 2, 80}, tilt);
    Car c = car(tilt * Vector3(0, 0.55f, 0), 1000, tilt);
    for (WheelCollider* w : c.wheels) w->brakeTorque = 1500;
    seconds(2);
    Vector3 start = c.body->position();
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
        step();
        worst = std::max(worst, speedOf(*c.body));
        for (WheelCollider* w : c.wheels) ASSERT_GE(w->rpm(), -1e-3f);  // the brake never turns a wheel back
    }
    EXPECT_LT(Vector3::Distance(c.body->position(), start), 0.005f);
    EXPECT_LT(worst, 0.01f);  // no creep, no shake
    for (WheelCollider* w : c.wheels) EXPECT_NEAR(w->compression(), 0.15f, 0.01f);

    for (WheelCollider* w : c.wheels) w->brakeTorque = 0;
    seconds(3);
    Vector3 moved = c.body->position() - start;
    EXPECT_LT(moved.z, -2.0f);  // downhill
    EXPECT_LT(moved.y, -0.3f);
    EXPECT_LT(c.wheels[0]->rpm(), -10.0f);  // rolling backwards
}

TEST_F(PhysicsTest, BrakeStopsARollingCarWithoutReversingOrJitter) {
    ground();
    Car c = car({0, 0.5f, 0});
    seconds(1);
    c.body->setVelocity({0, 0, 8});
    for (WheelCollider* w : c.wheels) w->brakeTorque = 3000;
    float furthest = 0, worst = 0;
    for (int i = 0; i < 200; ++i) {
        step();
        for (WheelCollider* w : c.wheels) ASSERT_GE(w->rpm(), -1e-3f) << i;
        // The body pitches back up when it stops, so watch where the tyres touch: they never back away.
        float contact = 0;
        for (WheelCollider* w : c.wheels) {
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            contact += hit.point.z / 4;
        }
        furthest = std::max(furthest, contact);
        ASSERT_GT(contact, furthest - 0.002f) << i;
        if (i > 150) worst = std::max(worst, speedOf(*c.body));
    }
    EXPECT_LT(worst, 1e-3f);
    EXPECT_GT(c.body->position().z, 2.0f);
}

TEST_F(PhysicsTest, SidewaysPushShowsSidewaysSlip) {
    ground();
    Car c = car({0, 0.5f, 0});
    seconds(1);
    c.body->setVelocity({4, 0, 0});  // sliding to its right
    step();
    for (WheelCollider* w : c.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_GT(hit.sidewaysSlip, 0.4f) << w->gameObject().name;
        expectNear(hit.sidewaysDir, {1, 0, 0}, 0.01f);  // the body rolls a little as it slides
        expectNear(hit.forwardDir, {0, 0, 1}, 0.01f);
    }
    seconds(2);
    EXPECT_LT(std::fabs(c.body->velocity().x), 0.05f);  // the tyres stopped the slide
}

TEST_F(PhysicsTest, SteeringTurnsTheCarRight) {
    ground();
    Car c = car({0, 0.5f, 0});
    seconds(1);
    c.body->setVelocity({0, 0, 10});
    for (int i : {0, 1}) c.wheels[i]->steerAngle = 15;
    seconds(1);
    EXPECT_GT(c.body->transform().eulerAngles().y, 20.0f);
    EXPECT_LT(c.body->transform().eulerAngles().y, 180.0f);
    Vector3 p;
    Quaternion q;
    c.wheels[0]->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.01f);  // the wheel centre rides one radius above the ground
    Vector3 bodyRight = c.body->rotation() * Vector3::right(), axle = q * Vector3::right();
    EXPECT_NEAR(Vector3::SignedAngle(bodyRight, axle, c.body->rotation() * Vector3::up()), 15.0f, 0.5f);

    // Straightened again, the wheels stop turning the car.
    const float turning = c.body->angularVelocity().y;
    EXPECT_GT(turning, 0.3f);
    for (int i : {0, 1}) c.wheels[i]->steerAngle = 0;
    seconds(1);
    EXPECT_LT(std::fabs(c.body->angularVelocity().y), 0.1f * turning);
    c.wheels[0]->GetWorldPose(p, q);
    bodyRight = c.body->rotation() * Vector3::right(), axle = q * Vector3::right();
    EXPECT_NEAR(Vector3::SignedAngle(bodyRight, axle, c.body->rotation() * Vector3::up()), 0.0f, 0.5f);
}

// A rippled mesh of many small triangles, so the wheel rays go deep into its tree: each wheel stands on the
// triangle a plain ray straight down finds, at the same point and with the same normal.
TEST_F(PhysicsTest, WheelsOnAFineMeshMeetTheTriangleARayFinds) {
    const int n = 40;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            vertices.push_back({x * 0.5f - 10, 0.15f * std::sin(x * 1.3f) + 0.1f * std::cos(z * 0.9f), z * 0.5f - 10});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int i = z * (n + 1) + x;
            triangles.insert(triangles.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
        }
    GameObject& rippled = object("Rippled", {5, 0.2f, -3});  // off the origin: the rays go into its frame
    rippled.layer = 9;
    rippled.AddComponent<MeshCollider>().setMesh(vertices, triangles);
    Car c = car({5.3f, 0.6f, -2.8f});
    step();
    for (WheelCollider* w : c.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit)) << w->gameObject().name;
        EXPECT_EQ(hit.collider->gameObject().name, "Rippled");
        RaycastHit ray;
        ASSERT_TRUE(Physics::Raycast(hit.point + Vector3(0, 1, 0), Vector3::down(), ray, 2.0f, 1 << 9));
        expectNear(ray.point, hit.point, 1e-4f);
        expectNear(ray.normal, hit.normal, 1e-4f);
        EXPECT_GT(std::abs(hit.normal.x) + std::abs(hit.normal.z), 0.01f) << "on a slope of a ripple";
    }
}

TEST_F(PhysicsTest, WheelsMeetSceneryThatCameMovedOrWentSinceTheLastStepAndGroundAfterATeleport) {
    ground();
    staticBox("Far", {300, 4, 0}, {20, 2, 20});  // top at y = 5, far outside the car's reach
    Car c = car({0, 0.6f, 0});
    seconds(2);
    auto under = [&](int wheel) {
        WheelHit hit;
        if (!c.wheels[static_cast<std::size_t>(wheel)]->GetGroundHit(hit) || !hit.collider) return std::string("-");
        return hit.collider->gameObject().name;
    };
    for (int w = 0; w < 4; ++w) EXPECT_EQ(under(w), "Ground");

    // A block (a unit cube, left at its own size) set under the front left wheel while the car rests there.
    auto& plank = object("Plank", {-0.8f, -0.45f, 1.3f}).AddComponent<BoxCollider>();
    step();
    EXPECT_EQ(under(0), "Plank");
    EXPECT_EQ(under(3), "Ground");
    // Moved under the rear right wheel.
    plank.transform().setPosition({0.8f, -0.45f, -1.3f});
    step();
    EXPECT_EQ(under(0), "Ground");
    EXPECT_EQ(under(3), "Plank");
    // Taken away (it goes at the end of the frame).
    Object::Destroy(&plank.gameObject());
    step(2);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(under(w), "Ground");

    // Teleported onto the far platform: the wheels find it on the very next step.
    c.body->transform().setPosition({300, 5.6f, 0});
    step();
    for (int w = 0; w < 4; ++w) EXPECT_EQ(under(w), "Far") << w;
}

TEST_F(PhysicsTest, WheelInTheAirIsNotGrounded) {
    ground();
    Car c = car({0, 10, 0});
    step();
    for (WheelCollider* w : c.wheels) {
        EXPECT_FALSE(w->isGrounded());
        WheelHit hit;
        EXPECT_FALSE(w->GetGroundHit(hit));
        EXPECT_EQ(w->groundHit(), nullptr);
        EXPECT_EQ(w->compression(), 0.0f);
    }
    c.wheels[2]->motorTorque = 100;
    step(10);
    EXPECT_GT(c.wheels[2]->rpm(), 0.0f);  // spins freely
    c.wheels[2]->motorTorque = 0;
    c.wheels[2]->brakeTorque = 1e6f;
    step();
    EXPECT_EQ(c.wheels[2]->rpm(), 0.0f);
    seconds(2);
    EXPECT_TRUE(c.wheels[0]->isGrounded());
}

TEST_F(PhysicsTest, CarIsStableAt300KilometresAnHour) {
    // A long, gently rolling heightfield.
    TerrainCollider& land =
        terrain({-40, 0, -20}, 160, 2.0f, [](float x, float z) { return 0.15f * std::sin(x * 0.2f) * std::sin(z * 0.15f); });
    Car c = car({0, 1.0f, 0}, 1200, Quaternion::Euler(0, 90, 0));  // heading +X
    seconds(1);
    c.body->setVelocity({83.3f, 0, 0});
    for (int i : {2, 3}) c.wheels[i]->motorTorque = 800;  // roughly what holds the speed against nothing
    int airborne = 0;
    float worstTilt = 0;
    for (int i = 0; i < 100; ++i) {
        step();
        for (WheelCollider* w : c.wheels) {
            airborne += w->isGrounded() ? 0 : 1;
            WheelHit hit;
            if (!w->GetGroundHit(hit)) continue;
            // The wheels meet the same ground surface as any ray does.
            ASSERT_NEAR(hit.point.y, land.SampleHeight(hit.point), 2e-3f);
            RaycastHit ray;
            ASSERT_TRUE(world().Raycast(hit.point + Vector3(0, 1, 0), Vector3::down(), ray, 2));
            ASSERT_LT(Vector3::Angle(ray.normal, hit.normal), 2.0f);  // the same triangle, or its neighbour at an edge
        }
        Vector3 up = c.body->rotation() * Vector3::up();
        worstTilt = std::max(worstTilt, Vector3::Angle(up, Vector3::up()));
        ASSERT_TRUE(c.body->position().isFinite());
    }
    EXPECT_GT(c.body->velocity().x, 80.0f);
    EXPECT_LT(std::fabs(c.body->velocity().z), 1.0f);
    EXPECT_LT(airborne, 8);  // of 400 wheel-steps
    EXPECT_LT(worstTilt, 3.0f);
    EXPECT_NEAR(c.body->transform().eulerAngles().y, 90.0f, 2.0f);
}

TEST_F(PhysicsTest, BadWheelInputCountsAsZeroWithOneLogLine) {
    ground();
    Car c = car({0, 0.5f, 0});
    seconds(1);
    c.wheels[2]->motorTorque = NAN;
    c.wheels[0]->steerAngle = INFINITY;
    seconds(1);
    EXPECT_EQ(Debug::count("WheelCollider on 'RL'"), 1u);
    EXPECT_EQ(Debug::count("WheelCollider on 'FL'"), 1u);
    EXPECT_TRUE(c.body->position().isFinite());
    EXPECT_LT(speedOf(*c.body), 1e-2f);
}

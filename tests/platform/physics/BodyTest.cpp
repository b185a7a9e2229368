// Bodies: falling, resting, kinematic bodies, teleports, forces and explosions, shapes from child objects,
// freezing, and input that must never reach the solver.
#include <cmath>

#include "PhysicsFixture.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"

using namespace eng;
using namespace eng::test;

TEST_F(PhysicsTest, DroppedBodyLandsWhenFreeFallSaysAndRestsOnTerrain) {
    // Bumpy terrain, flat under the drop point (the bottom of the box starts 5 m above it).
    terrain({-20, 0, -20}, 40, 1.0f, [](float x, float z) {
        float dx = x - 20, dz = z - 20;
        return dx * dx + dz * dz < 9 ? 0.0f : 0.3f * std::sin(x) * std::cos(z);
    });
    Rigidbody& box = dynamicBox("Box", {0, 5.5f, 0});
    auto& rec = box.gameObject().AddComponent<Recorder>();

    float landed = -1;
    for (int i = 0; i < 200 && landed < 0; ++i) {
        step();
        if (rec.collisions > 0) landed = Time::time();
    }
    // t = sqrt(2h/g); a step either way covers the contact being noticed at the start of a step.
    EXPECT_NEAR(landed, std::sqrt(2 * 5.0f / 9.81f), 0.04f);
    EXPECT_EQ(rec.hits.front().collider->gameObject().name, "Terrain");
    EXPECT_GT(Vector3::Dot(rec.hits.front().relativeVelocity, Vector3::up()), 8.0f);  // the ground rushed up at ~9.9 m/s
    EXPECT_GT(rec.hits.front().impulse.y, 0.0f);

    seconds(4);
    EXPECT_LT(box.velocity().magnitude(), 0.02f);
    EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box.transform().position().y, box.position().y, 1e-5f);
}

TEST_F(PhysicsTest, FreeFallFollowsGravityAndItsSetting) {
    Rigidbody& a = dynamicSphere("A", {0, 100, 0});
    Rigidbody& b = dynamicSphere("B", {10, 100, 0});
    b.useGravity = false;
    seconds(1);
    EXPECT_NEAR(a.velocity().y, -9.81f, 1e-3f);
    // Semi-implicit Euler: y = y0 − g·dt²·n(n+1)/2 after n steps.
    EXPECT_NEAR(a.position().y, 100 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
    EXPECT_EQ(b.position().y, 100.0f);

    world().setGravity({0, 0, 5});
    seconds(1);
    EXPECT_NEAR(a.velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(a.velocity().z, 5.0f, 1e-3f);
    world().setGravity({0, NAN, 0});
    EXPECT_TRUE(Debug::contains("gravity must be a finite vector"));
    EXPECT_EQ(world().gravity(), Vector3(0, 0, 5));
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndHitsButPushesWhenMoved) {
    ground();
    Rigidbody& platform = dynamicBox("Platform", {0, 3, 0}, {4, 0.5f, 4}, 50);
    platform.setIsKinematic(true);
    Rigidbody& ball = dynamicSphere("Ball", {0, 6, 0}, 0.5f, 200);
    seconds(2);
    EXPECT_EQ(platform.position(), Vector3(0, 3, 0));
    EXPECT_NEAR(ball.position().y, 3.25f + 0.5f, 0.05f);  // resting on it, not through it

    // Moving it through its transform teleports it; MovePosition sweeps it and carries the ball along.
    platform.transform().setPosition({0, 2, 0});
    step();
    EXPECT_EQ(platform.position(), Vector3(0, 2, 0));
    for (int i = 0; i < 25; ++i) {
        platform.MovePosition(platform.position() + Vector3(0, 0.04f, 0));
        step();
    }
    EXPECT_NEAR(platform.position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(ball.position().y, 3.75f, 0.05f);
    EXPECT_FALSE(platform.IsSleeping());
}

TEST_F(PhysicsTest, SettingATransformTeleportsADynamicBodyAndKeepsItsVelocity) {
    Rigidbody& rb = dynamicSphere("Ball", {0, 10, 0});
    rb.useGravity = false;
    rb.setVelocity({3, 0, 0});
    step();
    rb.transform().setPosition({50, 20, 0});
    rb.transform().setRotation(Quaternion::Euler(0, 90, 0));
    step();
    EXPECT_NEAR(rb.position().x, 50.06f, 1e-3f);
    EXPECT_NEAR(rb.position().y, 20.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(rb.rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.1f);
}

// Moving an object carries the scenery and the bodies below it along: at the next step, and whether or not
// anything looked at the children between two moves.
TEST_F(PhysicsTest, SceneryAndBodiesFollowWhenAParentMoves) {
    GameObject& rig = object("Rig", {0, 0, 0});
    GameObject& arm = object("Arm", {0, 0, 0}, &rig.transform());
    BoxCollider& wall = staticBox("Wall", {0, 0, 10}, {4, 4, 1});
    wall.transform().SetParent(&arm.transform());
    Rigidbody& ball = dynamicSphere("Ball", {0, 20, 0});
    ball.useGravity = false;
    ball.transform().SetParent(&arm.transform());
    step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

    rig.transform().setPosition({0, 0, 5});
    step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
    EXPECT_NEAR(ball.position().z, 5.0f, 1e-4f);

    // Two moves with no step and no look between them, the second one level down.
    rig.transform().setPosition({0, 0, 0});
    arm.transform().setLocalPosition({0, 0, -3});
    step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    EXPECT_NEAR(ball.position().z, -3.0f, 1e-4f);
    EXPECT_NEAR(ball.position().y, 20.0f, 1e-4f);
}

TEST_F(PhysicsTest, CollidersOnChildObjectsShapeTheNearestParentBody) {
    ground();
    GameObject& cart = object("Cart", {0, 2, 0});
    GameObject& left = object("Left", {-2, 2, 0}, &cart.transform());
    GameObject& right = object("Right", {2, 2, 0}, &cart.transform());
    left.AddComponent<BoxCollider>();
    auto& rb = cart.AddComponent<Rigidbody>();  // added after a collider: that one moves over to it
    right.AddComponent<BoxCollider>();
    rb.setMass(10);

    EXPECT_EQ(left.GetComponent<Collider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(right.GetComponent<Collider>()->attachedRigidbody(), &rb);
    expectNear(rb.worldCenterOfMass(), {0, 2, 0}, 1e-4f);  // between the two boxes
    seconds(2);
    EXPECT_NEAR(rb.position().y, 0.5f, 0.03f);  // rests on both boxes, level
    EXPECT_NEAR(Quaternion::Angle(rb.rotation(), Quaternion::identity()), 0.0f, 1.0f);
    EXPECT_NEAR(left.transform().position().x, -2.0f, 0.01f);
    EXPECT_NEAR(left.transform().position().y, 0.5f, 0.03f);

    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({2, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, right.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_EQ(hit.transform, &cart.transform());
    EXPECT_EQ(hit.gameObject, &right);

    // Without the body they are static scenery again, where they stand.
    rb.setEnabled(false);
    EXPECT_EQ(left.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    ASSERT_TRUE(world().Raycast({-2, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, left.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, ForcesAndImpulsesInWorldAndLocalFrames) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> apply;
        Vector3 velocity;  // after one step, mass 2
    };
    const Case cases[] = {
        {"force", [](Rigidbody& rb) { rb.AddForce({10, 0, 0}); }, {0.1f, 0, 0}},
        {"acceleration", [](Rigidbody& rb) { rb.AddForce({10, 0, 0}, ForceMode::Acceleration); }, {0.2f, 0, 0}},
        {"impulse", [](Rigidbody& rb) { rb.AddForce({10, 0, 0}, ForceMode::Impulse); }, {5, 0, 0}},
        {"velocity change", [](Rigidbody& rb) { rb.AddForce({10, 0, 0}, ForceMode::VelocityChange); }, {10, 0, 0}},
        // The body faces +X, so its own forward is the world's +X.
        {"relative impulse", [](Rigidbody& rb) { rb.AddRelativeForce({0, 0, 4}, ForceMode::Impulse); }, {2, 0, 0}},
    };
    float x = 0;
    for (const Case& c : cases) {
        Rigidbody& rb = dynamicSphere(c.name, {x += 5, 50, 0}, 0.5f, 2);
        rb.transform().setRotation(Quaternion::Euler(0, 90, 0));
        rb.useGravity = false;
        c.apply(rb);
        step();
        expectNear(rb.velocity(), c.velocity, 1e-4f);
    }

    Rigidbody& spinner = dynamicBox("Spinner", {0, 50, 20}, {1, 1, 1}, 6);  // inertia m/6 = 1 about each axis
    spinner.useGravity = false;
    spinner.angularDrag = 0;
    spinner.AddTorque({0, 2, 0}, ForceMode::Impulse);
    step();
    EXPECT_NEAR(spinner.angularVelocity().y, 2.0f, 1e-3f);
    spinner.AddForceAtPosition({0, 0, 6}, spinner.position() + Vector3(1, 0, 0), ForceMode::Impulse);
    step();
    EXPECT_NEAR(spinner.velocity().z, 1.0f, 1e-3f);
    EXPECT_NEAR(spinner.angularVelocity().y, 2.0f - 6.0f, 1e-2f);  // r × F = (1,0,0) × (0,0,6) = (0,−6,0)
    expectNear(spinner.GetPointVelocity(spinner.position() + Vector3(1, 0, 0)), {0, 0, 1 + 4}, 0.02f);
}

TEST_F(PhysicsTest, ForceBatchLandsExactlyAsTheSingleCallsInOrderAndRefusesOnlyABadEntry) {
    // Offsets and positions are exact in binary, so both bodies see the same lever arms to the last bit.
    const Vector3 f1{3.3f, -1.7f, 0.9f}, f2{-0.4f, 2.2f, 5.1f}, f3{1.1f, 0.3f, -2.6f};
    const Vector3 o1{0.5f, 0.25f, -0.75f}, o3{-0.5f, 0.125f, 0.5f};
    float z = 0;
    for (ForceMode mode : {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
        Rigidbody& single = dynamicBox("Single", {0, 50, z += 10}, {1, 2, 3}, 2);
        Rigidbody& batch = dynamicBox("Batch", {20, 50, z}, {1, 2, 3}, 2);
        for (Rigidbody* rb : {&single, &batch}) rb->useGravity = false;
        single.AddForceAtPosition(f1, single.position() + o1, mode);
        single.AddForce(f2, mode);
        single.AddForceAtPosition(f3, single.position() + o3, mode);
        const BodyForce forces[] = {{f1, batch.position() + o1, true},
                                    {{NAN, 0, 0}, {}, false},
                                    {f2, {}, false},
                                    {f3, {INFINITY, 0, 0}, true},
                                    {f3, batch.position() + o3, true}};
        batch.AddForces(forces, mode);
        step();
        EXPECT_GT(single.angularVelocity().magnitude(), 0.01f);  // the lever arms turned it
        EXPECT_EQ(batch.velocity(), single.velocity());
        EXPECT_EQ(batch.angularVelocity(), single.angularVelocity());
    }
    EXPECT_EQ(Debug::count("is not finite and was refused"), 8u);  // two bad entries in each of the four batches
}

TEST_F(PhysicsTest, ExplosionPushesBodiesInsideItsRadiusAwayAndHarderWhenNearer) {
    Rigidbody& near = dynamicSphere("Near", {1, 0, 0});
    Rigidbody& far = dynamicSphere("Far", {0, 0, -3});
    Rigidbody& outside = dynamicSphere("Outside", {0, 6, 0});
    for (Rigidbody* rb : {&near, &far, &outside}) {
        rb->useGravity = false;
        rb->AddExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
    }
    step();
    EXPECT_NEAR(near.velocity().x, 100 * (1 - 1 / 5.0f), 1e-2f);
    EXPECT_NEAR(far.velocity().z, -100 * (1 - 3 / 5.0f), 1e-2f);
    EXPECT_NEAR(near.velocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(outside.velocity(), Vector3());

    // The upwards modifier lowers the centre: a body level with the blast is thrown up as well.
    Rigidbody& side = dynamicSphere("Side", {2, 20, 0});
    side.useGravity = false;
    side.AddExplosionForce(100, {0, 20, 0}, 5, 2, ForceMode::Impulse);
    step();
    EXPECT_GT(side.velocity().y, 0.0f);
    EXPECT_GT(side.velocity().x, 0.0f);
}

TEST_F(PhysicsTest, DragAndFrozenAxes) {
    Rigidbody& dragged = dynamicSphere("Dragged", {0, 50, 0});
    dragged.useGravity = false;
    dragged.drag = 1;
    dragged.setVelocity({10, 0, 0});
    seconds(1);
    EXPECT_NEAR(dragged.velocity().x, 10 * std::exp(-1.0f), 0.05f);

    // Rotation frozen about the body's own Z axis: a spin about it is refused, one about Y is not, whichever
    // way the body faces.
    Rigidbody& bike = dynamicBox("Bike", {10, 50, 0}, {0.5f, 1, 2});
    bike.useGravity = false;
    bike.angularDrag = 0;
    bike.transform().setRotation(Quaternion::Euler(0, 90, 0));  // its Z is the world's X
    bike.setConstraints(RigidbodyConstraints::FreezeRotationZ);
    step();
    bike.AddTorque({5, 0, 0}, ForceMode::VelocityChange);
    bike.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    seconds(1);
    Vector3 localW = Quaternion::Inverse(bike.rotation()) * bike.angularVelocity();
    EXPECT_NEAR(localW.z, 0.0f, 1e-3f);
    EXPECT_NEAR(localW.y, 1.0f, 1e-2f);

    Rigidbody& slider = dynamicSphere("Slider", {20, 50, 0});
    slider.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    slider.setVelocity({1, 0, 0});
    seconds(1);
    EXPECT_NEAR(slider.position().y, 50.0f, 1e-4f);
    EXPECT_NEAR(slider.position().x, 21.0f, 1e-3f);
    EXPECT_TRUE(slider.freezeRotation());
}

TEST_F(PhysicsTest, CentreOfMassCanBeMovedAndReset) {
    GameObject& go = object("Rod", {0, 50, 0});
    auto& cap = go.AddComponent<CapsuleCollider>();
    cap.setHeight(4);
    cap.setRadius(0.25f);
    cap.setCenter({0, 1, 0});
    auto& rb = go.AddComponent<Rigidbody>();
    expectNear(rb.centerOfMass(), {0, 1, 0}, 1e-5f);
    rb.setCenterOfMass({0, -1, 0});
    expectNear(rb.worldCenterOfMass(), {0, 49, 0}, 1e-4f);
    expectNear(rb.position(), {0, 50, 0}, 1e-4f);  // the object stays where it was
    rb.ResetCenterOfMass();
    expectNear(rb.worldCenterOfMass(), {0, 51, 0}, 1e-4f);
}

TEST_F(PhysicsTest, BodiesSleepWhenStillAndWakeWhenPushed) {
    ground();
    Rigidbody& box = dynamicBox("Box", {0, 0.5f, 0});
    seconds(4);
    EXPECT_TRUE(box.IsSleeping());
    box.AddForce({0, 0, 300});
    EXPECT_FALSE(box.IsSleeping());
    step(5);
    EXPECT_GT(box.position().z, 0.01f);
    box.Sleep();
    EXPECT_TRUE(box.IsSleeping());
    box.WakeUp();
    EXPECT_FALSE(box.IsSleeping());
}

TEST_F(PhysicsTest, NonFiniteInputIsRefusedAndNeverReachesTheSolver) {
    ground();
    Rigidbody& box = dynamicBox("Box", {0, 0.5f, 0});
    box.AddForce({NAN, 0, 0});
    box.AddTorque({0, INFINITY, 0}, ForceMode::Impulse);
    box.AddForceAtPosition({1, 0, 0}, {NAN, 0, 0});
    box.setVelocity({0, -INFINITY, 0});
    box.MovePosition({NAN, 1, 1});
    box.setMass(NAN);
    box.setMass(-1);
    box.AddExplosionForce(NAN, {}, 5);
    EXPECT_EQ(Debug::count("is not finite and was refused"), 5u);
    EXPECT_EQ(Debug::count("mass must be a positive number"), 2u);

    box.transform().setPosition({NAN, 0, 0});
    step();
    EXPECT_TRUE(Debug::contains("not a number; the body stays where it was"));
    EXPECT_TRUE(box.position().isFinite());
    EXPECT_TRUE(box.transform().position().isFinite());
    seconds(1);
    EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
    EXPECT_EQ(box.mass(), 1.0f);

    // Static scenery moved to nowhere stays where it was.
    GameObject& wall = staticBox("Wall", {5, 1, 0}, {1, 2, 4}).gameObject();
    wall.transform().setPosition({INFINITY, 1, 0});
    step();
    EXPECT_TRUE(Debug::contains("Collider on 'Wall': its transform is not a number"));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10.0f));
}

TEST_F(PhysicsTest, BodyThatFallsOutOfTheWorldIsReportedAndParked) {
    world().killHeight = -50;
    ground();
    Rigidbody& lost = dynamicSphere("Lost", {500, 10, 0});  // off the edge of the ground
    Rigidbody& kept = dynamicSphere("Kept", {0, 2, 0});
    seconds(4);
    EXPECT_TRUE(lost.outOfWorld());
    EXPECT_EQ(Debug::count("Rigidbody on 'Lost' left the world"), 1u);
    EXPECT_GE(lost.transform().position().y, -60.0f);
    float y = lost.transform().position().y;
    seconds(1);
    EXPECT_EQ(lost.transform().position().y, y);  // out of the simulation: it stays put
    EXPECT_NEAR(kept.position().y, 0.5f, 0.03f);
    EXPECT_EQ(world().bodyCount(), 2);

    // Moving it back brings it back.
    lost.transform().setPosition({0, 3, 3});
    step();
    EXPECT_FALSE(lost.outOfWorld());
    seconds(2);
    EXPECT_NEAR(lost.position().y, 0.5f, 0.03f);
}

// Bodies without a solid collider (a seated rider's limbs), and what rays see of a body just moved.
#include "PhysicsFixture.hpp"
#include "platform/physics/FixedJoint.hpp"
#include "platform/physics/Physics.hpp"

using namespace eng;
using namespace eng::test;

TEST_F(PhysicsTest, KinematicBodyWithItsColliderOffMeetsNothingAndComesBackWhereItNowIs) {
    Rigidbody& limb = dynamicBox("Limb", {0, 0, 10});
    limb.setIsKinematic(true);
    auto& box = *limb.GetComponent<BoxCollider>();
    step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));

    box.setEnabled(false);
    step();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 10}, 1.0f).empty());

    // Carried along without a shape, it still answers for its pose and its motion.
    for (int i = 0; i < 10; ++i) {
        limb.MovePosition(limb.position() + Vector3(0.1f, 0, 0));
        step();
    }
    expectNear(limb.position(), {1, 0, 10}, 1e-4f);
    expectNear(limb.velocity(), {5, 0, 0}, 1e-3f);
    EXPECT_FALSE(limb.IsSleeping());
    limb.transform().setPosition({3, 0, 20});  // a teleport: no motion to speak of
    step();
    expectNear(limb.velocity(), {}, 1e-4f);

    // Its collider back, a ray meets it where it now is at once, and nothing where it was.
    box.setEnabled(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.rigidbody, &limb);
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_EQ(Physics::OverlapSphere({3, 0, 20}, 1.0f).size(), 1u);
}

TEST_F(PhysicsTest, DynamicBodyWithItsColliderOffKeepsItsVelocityAndGravity) {
    // Each shapeless body moves as its twin with a collider does, far from anything to meet.
    for (bool gravity : {true, false}) {
        Rigidbody& bare = dynamicBox("Bare", {0, 100, 0});
        Rigidbody& twin = dynamicBox("Twin", {50, 100, 0});
        for (Rigidbody* rb : {&bare, &twin}) {
            rb->useGravity = gravity;
            rb->setVelocity({2, 1, 0});
        }
        bare.GetComponent<BoxCollider>()->setEnabled(false);
        seconds(1);
        expectNear(bare.position(), twin.position() - Vector3(50, 0, 0), 1e-3f);
        expectNear(bare.velocity(), twin.velocity(), 1e-4f);
        EXPECT_NEAR(bare.velocity().y, gravity ? 1.0f - 9.81f : 1.0f, 0.01f) << gravity;
        Object::Destroy(&bare.gameObject());
        Object::Destroy(&twin.gameObject());
        step();
    }
}

TEST_F(PhysicsTest, ShapelessKinematicBodyThatTurnsDynamicKeepsItsMotionAndFalls) {
    ground();
    GameObject& go = object("Limb", {0, 5, 0});
    auto& limb = go.AddComponent<Rigidbody>();
    limb.setIsKinematic(true);
    for (int i = 0; i < 5; ++i) {
        limb.MovePosition(limb.position() + Vector3(0, 0, 0.06f));
        step();
    }
    limb.setIsKinematic(false);
    expectNear(limb.velocity(), {0, 0, 3}, 1e-3f);
    step();
    EXPECT_NEAR(limb.position().z, 0.36f, 1e-3f);
    EXPECT_LT(limb.velocity().y, -0.1f);

    // Its collider back on, it lands on the ground instead of falling through.
    go.AddComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    seconds(2);
    EXPECT_NEAR(limb.position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsTest, JointToAShapelessKinematicBodyHoldsAndFollowsIt) {
    GameObject& go = object("Seat", {0, 10, 0});
    auto& seat = go.AddComponent<Rigidbody>();
    seat.setIsKinematic(true);
    Rigidbody& weight = dynamicBox("Weight", {0, 8, 0}, {0.5f, 0.5f, 0.5f}, 2);
    weight.gameObject().AddComponent<FixedJoint>().setConnectedBody(&seat);
    seconds(1);
    EXPECT_NEAR(weight.position().y, 8.0f, 0.01f);
    for (int i = 0; i < 50; ++i) {
        seat.MovePosition(seat.position() + Vector3(0.02f, 0, 0));
        step();
    }
    seconds(0.5f);
    EXPECT_NEAR(weight.position().x, 1.0f, 0.02f);
    EXPECT_NEAR(weight.position().y, 8.0f, 0.02f);
}

TEST_F(PhysicsTest, RayRightAfterAMoveMeetsTheBodyWhereItNowIs) {
    for (bool kinematic : {true, false}) {
        Rigidbody& rb = dynamicBox("Crate", {0, 0, 10});
        rb.useGravity = false;
        rb.setIsKinematic(kinematic);
        step();
        rb.MovePosition({6, 0, 10});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({6, 0, 0}, {0, 0, 1}, hit, 100)) << kinematic;
        EXPECT_EQ(hit.rigidbody, &rb);
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100)) << kinematic;
        EXPECT_EQ(Physics::RaycastAll({6, 0, 0}, {0, 0, 1}, 100).size(), 1u);

        // Moved through its transform, the body catches up when asked about, and rays then see it there.
        rb.transform().setPosition({-6, 0, 10});
        EXPECT_EQ(rb.position(), Vector3(-6, 0, 10));
        EXPECT_TRUE(Physics::Raycast({-6, 0, 0}, {0, 0, 1}, 100)) << kinematic;
        EXPECT_FALSE(Physics::Raycast({6, 0, 0}, {0, 0, 1}, 100)) << kinematic;
        Object::Destroy(&rb.gameObject());
        step();
    }
}

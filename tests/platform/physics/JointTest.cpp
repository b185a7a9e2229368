// Joints: they hold, they break above their limit, and they report the break once.
#include "PhysicsFixture.hpp"
#include "platform/physics/FixedJoint.hpp"
#include "platform/physics/HingeJoint.hpp"

using namespace eng;
using namespace eng::test;

TEST_F(PhysicsTest, JointBreaksAboveItsBreakForceAndReportsItOnce) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    // A 10 kg weight hangs on each joint: about 98 N.
    const Case cases[] = {{1000.0f, false}, {150.0f, false}, {60.0f, true}};
    std::vector<Rigidbody*> weights;
    std::vector<Recorder*> recorders;
    float x = 0;
    for (const Case& c : cases) {
        Rigidbody& weight = dynamicBox("Weight", {x += 5, 10, 0}, {0.5f, 0.5f, 0.5f}, 10);
        auto& joint = weight.gameObject().AddComponent<FixedJoint>();
        joint.breakForce = c.breakForce;
        weights.push_back(&weight);
        recorders.push_back(&weight.gameObject().AddComponent<Recorder>());
    }
    seconds(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(recorders[i]->breaks, cases[i].breaks ? 1 : 0) << i;
        EXPECT_EQ(weights[i]->GetComponent<FixedJoint>() == nullptr, cases[i].breaks) << i;
        if (cases[i].breaks) {
            EXPECT_EQ(recorders[i]->breakForce, cases[i].breakForce);
            EXPECT_LT(weights[i]->position().y, 6.0f);  // it fell
        } else {
            EXPECT_NEAR(weights[i]->position().y, 10.0f, 0.01f);
        }
    }
    EXPECT_NEAR(weights[0]->GetComponent<FixedJoint>()->currentForce().y, 98.1f, 2.0f);

    // Pull the 150 N one harder: it goes, once.
    weights[1]->AddForce({0, -200, 0});
    step();
    seconds(1);
    EXPECT_EQ(recorders[1]->breaks, 1);
    EXPECT_EQ(recorders[0]->breaks, 0);
}

TEST_F(PhysicsTest, HingeJoinsTwoBodiesAndTurnsAboutItsAxisOnly) {
    Rigidbody& post = dynamicBox("Post", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, 1);
    post.setIsKinematic(true);
    Rigidbody& door = dynamicBox("Door", {1, 5, 0}, {2, 1, 0.1f}, 5);
    door.useGravity = false;
    auto& hinge = door.gameObject().AddComponent<HingeJoint>();
    hinge.setConnectedBody(&post);
    hinge.setAnchor({-1, 0, 0});  // the door's left edge, at the post
    hinge.setAxis({0, 1, 0});
    step();
    door.AddTorque({0, 2, 0}, ForceMode::Impulse);
    door.AddForce({0, 0, 50}, ForceMode::Impulse);  // a shove the hinge must take
    seconds(0.5f);
    EXPECT_NEAR(Vector3::Distance(door.transform().TransformPoint({-1, 0, 0}), {0, 5, 0}), 0.0f, 0.05f);
    Vector3 up = door.rotation() * Vector3::up();
    EXPECT_GT(up.y, 0.999f);  // turned about Y only
    EXPECT_GT(std::fabs(hinge.angle()), 5.0f);
}

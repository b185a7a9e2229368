// The rider: thrown off by traffic above speed 60, a ragdoll while down, back on the bike after the rest,
// and the animation parameters and hand and foot goals while riding.
#include "BikeRide.hpp"
#include "platform/core/Debug.hpp"
#include "platform/physics/Collider.hpp"

using eng::Vector3;
using G = BikeTestGround;

namespace {
// The named object must be in the scene and carry a collider, as both lookups are dereferenced at
// once.
eng::Collider& collider(const char* object) {
    return *eng::GameObject::Find(object)->GetComponent<eng::Collider>();
}

// A snapshot of the rider's body parts: how many are held by animation, how many are moved by
// physics and how many can be hit.
struct Limbs {
    int kinematic = 0, simulated = 0, solid = 0;
};
Limbs limbs(BikeAnimation& rider) {
    Limbs l;
    // The conditional picks which counter to raise, so a body is counted in exactly one of them
    // and the two add up to all the bodies found.
    for (auto* body : rider.player->gameObject().GetComponentsInChildren<eng::Rigidbody>(true))
        (body->isKinematic() ? l.kinematic : l.simulated)++;
    // Triggers and disabled colliders stop nothing, so they do not count as solid.
    for (auto* c : rider.player->gameObject().GetComponentsInChildren<eng::Collider>(true))
        if (!c->isTrigger() && c->enabled()) ++l.solid;
    return l;
}
}  // namespace

// The trigger handler is called directly with a speed written into the bike, which allows the
// limit to be tested exactly: 60 keeps the rider seated and 61 does not.
TEST(BikeAnimationTest, TrafficAtSixtyThrowsNobodyOffButAtSixtyOneItDoes) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    BikeAnimation& rider = r.rider();
    ASSERT_EQ(rider.tag(), "Player");
    Limbs seated = limbs(rider);
    EXPECT_EQ(seated.simulated, 0);
    EXPECT_EQ(seated.solid, 0) << "seated, the rider's body parts collide with nothing";
    EXPECT_EQ(seated.kinematic, 6);

    // Well above the limit, so that what the rider touched is the sole reason for staying seated.
    r.bike().speed = 100.0f;
    rider.OnTriggerEnter(collider("Wall"));
    EXPECT_TRUE(rider.seated()) << "only traffic throws the rider off";
    r.bike().speed = 60.0f;
    rider.OnTriggerEnter(collider("TrafficCar"));
    EXPECT_TRUE(rider.seated());
    EXPECT_FALSE(r.bike().crash);

    r.bike().speed = 61.0f;
    rider.OnTriggerEnter(collider("TrafficCar"));
    EXPECT_FALSE(rider.seated());
    // A thrown rider is detached from the bike and moves on its own.
    EXPECT_EQ(rider.transform().parent(), nullptr);
    EXPECT_TRUE(r.bike().crash);
    EXPECT_EQ(rider.timer, rider.RestTime);
    EXPECT_FALSE(rider.animator->enabled());
    EXPECT_EQ(rider.crashSound->playCount(), 1);
    // The same six parts change over from kinematic to simulated, and their colliders become
    // solid.
    Limbs fallen = limbs(rider);
    EXPECT_EQ(fallen.simulated, 6);
    EXPECT_EQ(fallen.solid, 6);
}

TEST(BikeAnimationTest, AfterTheRestTheRiderSitsBackOnAnUprightBike) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    BikeAnimation& rider = r.rider();
    // The seated pose has to be noted before the fall, to compare with it both during and after
    // the rest.
    Vector3 head = rider.player->Find("Head")->localPosition();
    r.bike().speed = 61.0f;
    rider.OnTriggerEnter(collider("TrafficCar"));
    // Emptied so that the "crashed" message found later must come from the time after the throw.
    eng::Debug::clear();
    // Stops 0.2 seconds short of the rest, when the rider must still be down. The next ride of 0.4
    // ends 0.2 seconds past it.
    r.ride(rider.RestTime - 0.2);
    EXPECT_FALSE(rider.seated());
    EXPECT_TRUE(r.bike().crash);
    EXPECT_NE(rider.player->Find("Head")->localPosition(), head) << "the ragdoll fell";
    r.ride(0.4);
    EXPECT_TRUE(rider.seated());
    EXPECT_FALSE(r.bike().crash);
    EXPECT_TRUE(rider.animator->enabled());
    EXPECT_TRUE(eng::Debug::contains("crashed"));
    EXPECT_EQ(rider.transform().localPosition(), rider.myPosition);
    // Compared exactly, since the ragdoll's parts must return to their stored places and not
    // merely near them.
    EXPECT_EQ(rider.player->Find("Head")->localPosition(), head);
    EXPECT_EQ(limbs(rider).kinematic, 6);
    EXPECT_EQ(limbs(rider).solid, 0);
    // Gives the bike time to settle before its roll and wheel contact are judged.
    r.ride(2.0);
    EXPECT_NEAR(r.roll(), 0.0f, 1.0f);
    EXPECT_TRUE(r.onBothWheels());
}

TEST(BikeAnimationTest, AnimationFollowsSpeedSteeringAndTimeInTheAir) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    eng::Animator& anim = *r.rider().animator;
    r.rideLane(G::kStreetLane, 70.0f, [&] { return r.bike().speed > 55.0f; });
    // The callback renews steering and speed on every frame and returns true, so the ride lasts
    // the full half second.
    r.ride(0.5, [&] {
        r.camera().BikeSteer(0.5f);
        r.holdSpeed(70.0f);
        return true;
    });
    EXPECT_FLOAT_EQ(anim.GetFloat("right"), r.bike().steer);
    EXPECT_GT(anim.GetFloat("right"), 0.3f);
    EXPECT_FLOAT_EQ(anim.GetFloat("speed"), r.bike().speed);
    EXPECT_TRUE(anim.GetBool("grounded"));
    // A short hop keeps the riding pose; a longer flight does not.
    r.body().MovePosition(r.position() + Vector3{0, 6, 0});
    // After 0.1 seconds the bike is off the ground but the animator is not yet told. Another 0.3
    // seconds is past the delay.
    r.ride(0.1);
    EXPECT_FALSE(r.bike().grounded);
    EXPECT_TRUE(anim.GetBool("grounded"));
    r.ride(0.3);
    EXPECT_FALSE(anim.GetBool("grounded"));
    // Slow, the steering pose eases back to the middle.
    r.ride(3.0, [&] {
        r.pedal(-1.0f);
        return r.bike().speed > 20.0f;
    });
    // A little more time below the speed for steering, so that the pose reaches exactly zero.
    r.ride(0.2);
    EXPECT_EQ(anim.GetFloat("right"), 0.0f);
}

// The bike's own speed has no sign. Reverse gear, number 0, is what turns it negative for the
// animator.
TEST(BikeAnimationTest, RidingBackwardsShowsANegativeSpeed) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.ride(2.0, [&] {
        r.pedal(-1.0f);
        return true;
    });
    ASSERT_EQ(r.bike().currentGear, 0);
    EXPECT_LT(r.rider().animator->GetFloat("speed"), -1.0f);
    EXPECT_FLOAT_EQ(r.rider().animator->GetFloat("speed"), -r.bike().speed);
}

TEST(BikeAnimationTest, HandsAndFeetArePinnedToTheBike) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.ride(0.1);
    BikeAnimation& rider = r.rider();
    eng::Animator& anim = *rider.animator;
    using eng::AvatarIKGoal;
    // Pairs each goal with the point on the bike that it must reach, so one loop checks all four
    // limbs.
    std::pair<AvatarIKGoal, eng::Transform*> goals[] = {{AvatarIKGoal::RightHand, rider.IKPoints.rightHand},
                                                        {AvatarIKGoal::LeftHand, rider.IKPoints.leftHand},
                                                        {AvatarIKGoal::RightFoot, rider.IKPoints.rightFoot},
                                                        {AvatarIKGoal::LeftFoot, rider.IKPoints.leftFoot}};
    for (auto [goal, point] : goals) {
        // A weight of 1 means the limb goes fully to its goal, with nothing left of the animated
        // position.
        EXPECT_EQ(anim.GetIKPositionWeight(goal), 1.0f);
        EXPECT_LT(Vector3::Distance(anim.GetIKPosition(goal), point->position()), 1e-4f);
    }
    // One flag, but it releases the right hand alone; the left hand keeps full weight.
    rider.ikActive = false;
    r.ride(0.1);
    EXPECT_EQ(anim.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(anim.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f) << "only the right hand lets go";
}

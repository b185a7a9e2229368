/*
 * Exercises the moving props of a scene one at a time: barriers, machine arms, a fork lift,
 * blinking lights, pulsing markers and drifting objects. Each test builds the objects a component
 * needs, wires its fields by hand, steps the engine and reads back transforms, active flags or
 * animator parameters. Machine arms, the chain and the fork also go through the shared
 * GameConstants, which the fixture resets before each test. Tests of timed props take their
 * readings between two expected changes, so that a frame of rounding does not matter.
 */
#include "SceneryFixture.hpp"

#include "platform/core/Object.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/AnimatorPoses.hpp"
#include "platform/media/Light.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/ui/Slider.hpp"
#include "scenery/AnimationSet.hpp"
#include "scenery/BackLightsEffect.hpp"
#include "scenery/ChainBreak.hpp"
#include "scenery/CraneAnimations.hpp"
#include "scenery/DirectionArrowAnim.hpp"
#include "scenery/ForkLifterController.hpp"
#include "scenery/MyLookAt.hpp"
#include "scenery/ObjectMove.hpp"
#include "scenery/RotateAround.hpp"
#include "scenery/RotateFlareHolder.hpp"
#include "scenery/ScalingObject.hpp"
#include "scenery/SirenScript.hpp"

using namespace eng;

namespace {

using Props = SceneryFixture;

TEST_F(Props, ABarrierSwingsOnItsTimerAndLiftsOnlyForThePlayer) {
    struct Case {
        const char* barrierTag;
        const char* visitorTag;
        bool lifts;
    };
    // Both tags must fit: a rider who is not the player and a barrier that is not a pole each
    // leave it down.
    const Case cases[] = {{"pole", "Player", true}, {"pole", "Enemy", false}, {"Untagged", "Player", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.barrierTag) + " entered by " + c.visitorTag);
        GameObject& barrier = object("Barrier");
        barrier.tag = c.barrierTag;
        Animator& anim = barrier.AddComponent<Animator>();
        AnimationSet& set = barrier.AddComponent<AnimationSet>();
        set.animator = &anim;
        GameObject& visitor = object("Rider");
        visitor.tag = c.visitorTag;
        BoxCollider& body = visitor.AddComponent<BoxCollider>();
        // The readings at 2, 6, 10 and 14 s lie halfway between the flips at 4, 8 and 12 s.
        seconds(2.0);
        EXPECT_FALSE(anim.GetBool("goBack"));
        seconds(4.0);
        EXPECT_TRUE(anim.GetBool("goBack"));
        seconds(4.0);
        EXPECT_FALSE(anim.GetBool("goBack"));
        seconds(4.0);
        EXPECT_TRUE(anim.GetBool("goBack")) << "it flips every 4 s for as long as it lives";

        // The trigger is called directly, so no physics contact has to be arranged.
        set.OnTriggerEnter(body);
        EXPECT_TRUE(Debug::contains("Rider"));
        EXPECT_EQ(anim.GetBool("goUp"), c.lifts);
        // Several flips of goBack pass in this time, which shows that the timer leaves goUp alone.
        seconds(20.0);
        EXPECT_EQ(anim.GetBool("goUp"), c.lifts) << "nothing lowers it";
        Object::Destroy(&barrier);
        Object::Destroy(&visitor);
        frames(1);
    }
}

TEST_F(Props, APoseFollowsItsParameterBothWays) {
    GameObject& barrier = object("Barrier");
    Animator& anim = barrier.AddComponent<Animator>();
    GameObject& arm = object("Arm", &barrier.transform());
    AnimatorPoses& poses = barrier.AddComponent<AnimatorPoses>();
    // The track drives the arm by goUp: from its rest position to one unit up, from no turn to 80
    // degrees about z, in 1 s.
    poses.tracks.push_back({"goUp", &arm.transform(), {}, {0, 1, 0}, {}, {0, 0, 80}, 1.0f});
    frames(1);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 0.0f, 1e-3f);
    anim.SetBool("goUp", true);
    seconds(0.5);
    // Half of the 1 s gives half of 80 degrees. The tolerance covers one frame of travel, 80 / 60
    // = 1.33 degrees.
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 40.0f, 1.5f);
    // This runs to 1.5 s in all, past the end of the move, so the pose must stop at its target and
    // not overshoot.
    seconds(1.0);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 80.0f, 1e-2f);
    EXPECT_NEAR(arm.transform().localPosition().y, 1.0f, 1e-4f);
    anim.SetBool("goUp", false);
    seconds(1.5);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 0.0f, 1e-2f);
}

TEST_F(Props, ABrokenChainFailsTheRace) {
    GameObject& chain = object("Chain");
    ChainBreak& cb = chain.AddComponent<ChainBreak>();
    // Stands in for the physics engine, which would report the force that broke the joint.
    cb.OnJointBreak(1234.5f);
    EXPECT_TRUE(GameConstants::isLevelFail);
    EXPECT_TRUE(Debug::contains("chain broke: 1234.5"));
}

struct Yard {
    CraneAnimations* crane;
    GameObject* parts[11];
};

TEST_F(Props, MachineArmsTurnWithinTheirLimitsForTheActiveMachine) {
    GameObject& yard = object("Yard");
    CraneAnimations& crane = yard.AddComponent<CraneAnimations>();
    GameObject* cutter = &object("Cutter Body");
    GameObject* cutterHand = &object("Cutter Hand");
    GameObject* basket = &object("Basket");
    GameObject* hammer = &object("Hammer Body");
    crane.cutterMainBody = cutter;
    crane.cutterHand = cutterHand;
    crane.truckBasket = basket;
    crane.hammerMainBody = hammer;
    // One value drives the bodies and the other the hands, whichever machine is active; here they
    // have opposite signs.
    crane.bodyRotationVal = 1.0f;  // 5 degrees a frame
    crane.handRotationVal = -1.0f;

    // The active character selects the machine: 1 turns the cutter and 4 the basket.
    GameConstants::activeCharacter = 1;
    frames(1);
    EXPECT_NEAR(cutter->transform().localEulerAngles().z, 5.0f, 1e-3f);
    // Turned below 0 the angle reads near 360 and snaps to the upper limit in the same frame.
    EXPECT_NEAR(Quaternion::Angle(cutterHand->transform().localRotation(), Quaternion::Euler(120, 0, 0)), 0.0f, 1e-2f);
    // 41 frames of 5 degrees would make 205, so the limit of 100 is reached after 20 frames and
    // must hold for the rest.
    frames(40);
    EXPECT_NEAR(cutter->transform().localEulerAngles().z, 100.0f, 1e-2f) << "held at its upper limit";
    EXPECT_NEAR(hammer->transform().localEulerAngles().z, 0.0f, 1e-3f) << "another machine's arm stays";

    GameConstants::activeCharacter = 4;
    frames(1);
    Vector3 e = basket->transform().localEulerAngles();
    EXPECT_NEAR(e.y, 270.0f, 1e-2f);
    EXPECT_NEAR(e.z, 50.0f, 1e-2f);

    // Any other bike moves nothing.
    GameConstants::activeCharacter = 5;
    const Quaternion before = cutter->transform().localRotation();
    // The cutter rests at its upper limit, where a turn further up would be hidden by the clamp. A
    // negative value would move it away from there and be seen.
    crane.bodyRotationVal = -3.0f;
    frames(10);
    EXPECT_EQ(cutter->transform().localRotation(), before);
}

TEST_F(Props, ReleasingTheForkSliderStopsTheForkAndEveryArm) {
    GameObject& fork = object("Fork");
    ForkLifterController& lift = fork.AddComponent<ForkLifterController>();
    Slider& slider = object("Fork Slider").AddComponent<Slider>();
    // Widens the range so that the value 2 set below fits into it.
    slider.maxValue = 10;
    lift.forkSlider = &slider;
    GameObject& arm = object("Cutter Body");
    CraneAnimations& crane = object("Yard").AddComponent<CraneAnimations>();
    crane.cutterMainBody = &arm;
    crane.bodyRotationVal = 0.2f;  // 1 degree a frame
    GameConstants::activeCharacter = 1;

    // Follows a real drag: the finger goes down, the slider changes, and liftMove then picks up
    // the new value.
    lift.pointerDown();
    slider.setValue(2);
    lift.liftMove();
    frames(3);
    // The slider value is the turn in degrees a frame, so 2 over 3 frames makes 6.
    EXPECT_NEAR(fork.transform().localEulerAngles().x, 6.0f, 1e-3f);
    const float armAngle = arm.transform().localEulerAngles().z;
    EXPECT_GT(armAngle, 2.0f);

    lift.pointerUp();
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    EXPECT_TRUE(GameConstants::entryCheck);
    // Were they still moving, ten frames would take the fork from 6 to 26 degrees and add 10 to
    // the arm.
    frames(10);
    EXPECT_NEAR(fork.transform().localEulerAngles().x, 6.0f, 1e-3f);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, armAngle, 1e-3f);

    // The slider is back at 0, yet the press alone must set the arms free again, as
    // bodyRotationVal has not changed.
    lift.pointerDown();
    frames(1);
    EXPECT_GT(arm.transform().localEulerAngles().z, armAngle) << "held again, the arms move again";
}

TEST_F(Props, ThePulseStepsBetweenItsSizes) {
    struct Case {
        float start, min;
        std::vector<float> sizes;  // the sizes it reaches in turn
    };
    // A start above the minimum is passed through once: from 3 the pulse goes down to 1 and then
    // swings between 1 and 2. Starting at the minimum it begins by growing.
    const Case cases[] = {{3, 1, {3, 2, 1, 2, 1, 2}}, {1, 1, {1, 2, 1, 2}}};
    for (const Case& c : cases) {
        GameObject& o = object("Marker");
        // A base scale other than 1 shows that the sizes are multiples of it, hence the division
        // by 2 when reading.
        o.transform().setLocalScale({2, 2, 2});
        ScalingObject& pulse = o.AddComponent<ScalingObject>();
        pulse.startSize = c.start;
        pulse.minSize = c.min;
        frames(1);
        std::vector<float> reached{o.transform().localScale().x / 2};
        float last = reached.back();
        // The limit of 20 s of frames ends the loop if the pulse gets stuck; the shorter list then
        // fails the comparison.
        for (int i = 0; i < 60 * 20 && reached.size() < c.sizes.size(); ++i) {
            frames(1);
            float now = o.transform().localScale().x / 2;
            // Takes note of a whole size only when the pulse lands on it and it differs from the
            // last one. Sizes in between, such as 1.5, and frames spent waiting on one size are
            // passed over.
            if (std::fabs(now - std::round(now)) < 1e-5f && std::round(now) != last) {
                reached.push_back(std::round(now));
                last = reached.back();
            }
        }
        EXPECT_EQ(reached, c.sizes) << "start " << c.start;
        Object::Destroy(&o);
        frames(1);
    }
}

TEST_F(Props, BlinkersRunTheirPatterns) {
    std::vector<GameObject*> lamps, arrows;
    for (int i = 0; i < 4; ++i) lamps.push_back(&object("Lamp " + std::to_string(i)));
    for (int i = 0; i < 3; ++i) arrows.push_back(&object("Arrow " + std::to_string(i)));
    object("Siren").AddComponent<SirenScript>().siren = lamps;
    DirectionArrowAnim& chase = object("Chaser").AddComponent<DirectionArrowAnim>();
    chase.Arrows = arrows;
    // Writes the lamps as digits in list order: with only the second one on, three arrows read
    // "010".
    auto lit = [](const std::vector<GameObject*>& set) {
        std::string s;
        for (GameObject* o : set) s += o->activeSelf() ? '1' : '0';
        return s;
    };
    // The siren: four 0.1 s steps, one whole pattern every 0.4 s.
    const char* siren[] = {"1000", "1100", "0010", "0011", "1000"};
    engine.step(0.05);  // the blinkers start here
    engine.step(0.05);  // halfway through the first step
    // The readings come at 0.05, 0.15, 0.25, 0.35 and 0.45 s, each in the middle of a step. The
    // fifth shows the pattern starting over.
    for (const char* expected : siren) {
        EXPECT_EQ(lit(lamps), expected);
        for (int i = 0; i < 10; ++i) engine.step(0.01);
    }
    // The arrows: one at a time, 0.7 s each, the third followed by the first.
    EXPECT_EQ(lit(arrows), "100");  // 0.55 s in
    // This and the next two waits read at 0.85, 1.55 and 2.25 s, shortly after the changes at 0.7,
    // 1.4 and 2.1 s.
    for (int i = 0; i < 30; ++i) engine.step(0.01);
    EXPECT_EQ(lit(arrows), "010");
    for (int i = 0; i < 70; ++i) engine.step(0.01);
    EXPECT_EQ(lit(arrows), "001");
    for (int i = 0; i < 70; ++i) engine.step(0.01);
    EXPECT_EQ(lit(arrows), "100");
    // Switched off and on again, a blinker does not start a second cycle.
    chase.setEnabled(false);
    chase.setEnabled(true);
    // The clock now stands at 2.95 s, after the change at 2.8 s.
    for (int i = 0; i < 70; ++i) engine.step(0.01);
    EXPECT_EQ(lit(arrows), "010");
    // At 3.3 s the next change, due at 3.5 s, is still ahead. A second cycle running beside the
    // first would bring changes of its own.
    for (int i = 0; i < 35; ++i) engine.step(0.01);
    EXPECT_EQ(lit(arrows), "010") << "still one cycle: the next step is 0.7 s after the last";
}

TEST_F(Props, BackLightsAlternate) {
    BackLightsEffect& fx = object("Lights").AddComponent<BackLightsEffect>();
    // Each light sits on its own object, because the test follows the objects being switched on
    // and off.
    std::vector<GameObject*> a, b;
    for (int i = 0; i < 2; ++i) {
        a.push_back(&object("First " + std::to_string(i)));
        b.push_back(&object("Second " + std::to_string(i)));
        fx.firstLights.push_back(&a.back()->AddComponent<Light>());
        fx.secondLights.push_back(&b.back()->AddComponent<Light>());
    }
    engine.step(0.01);
    EXPECT_TRUE(a[0]->activeSelf() && a[1]->activeSelf());
    EXPECT_FALSE(b[0]->activeSelf() || b[1]->activeSelf());
    // By 0.51 s the two groups must have changed places.
    for (int i = 0; i < 50; ++i) engine.step(0.01);
    EXPECT_FALSE(a[0]->activeSelf() || a[1]->activeSelf());
    EXPECT_TRUE(b[0]->activeSelf() && b[1]->activeSelf());
}

TEST_F(Props, MoversTurnAndDriftAtTheirRates) {
    GameObject& hub = object("Tower");
    hub.transform().setPosition({0, 0, 0});
    GameObject& bird = object("Bird");
    bird.transform().setPosition({10, 5, 0});
    bird.AddComponent<RotateAround>().target = &hub;
    GameObject& cloud = object("Cloud");
    // The value works as a speed here: 3 units a second give the 1.5 units expected after half a
    // second.
    cloud.AddComponent<ObjectMove>().timeToReachTarget = 3.0f;
    GameObject& sign = object("Sign");
    sign.transform().setPosition({0, 0, -20});
    sign.AddComponent<MyLookAt>().target = &bird.transform();
    GameObject& flare = object("Flare");
    flare.AddComponent<RotateFlareHolder>();

    // The baselines are taken after one frame, once the components have started.
    frames(1);
    const Vector3 bird0 = bird.transform().position();
    const float z0 = cloud.transform().position().z;
    seconds(0.5);
    // 20 × 10 = 200 degrees a second about the tower's vertical line, at the same radius and height.
    float turned = Vector3::SignedAngle({bird0.x, 0, bird0.z}, {bird.transform().position().x, 0,
                                                                 bird.transform().position().z}, Vector3::up());
    // 200 degrees a second for 0.5 s is 100. The absolute value leaves the direction open.
    EXPECT_NEAR(std::fabs(turned), 100.0f, 0.5f);
    EXPECT_NEAR(bird.transform().position().y, 5.0f, 1e-3f);
    EXPECT_NEAR(cloud.transform().position().z - z0, 1.5f, 1e-3f);
    Vector3 toBird = (bird.transform().position() - sign.transform().position()).normalized();
    // A dot product above 0.999 means that the sign faces the bird's current place to within about
    // 2.6 degrees.
    EXPECT_GT(Vector3::Dot(sign.transform().forward(), toBird), 0.999f);
    EXPECT_GT(Quaternion::Angle(flare.transform().rotation(), Quaternion::identity()), 10.0f);
}

}  // namespace

// The drive step and the body step of one bike on the test ground: controls, gearbox, brakes, boost,
// ground contact and the visible body.
#include <cmath>
#include <limits>

#include "BikeRide.hpp"
#include "bike/WheelSkidmarks.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/media/Light.hpp"
#include "platform/media/ParticleSystem.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/ui/Text.hpp"

using eng::Mathf;
using eng::Quaternion;
using eng::Vector3;
using eng::VirtualInput;
using G = BikeTestGround;

namespace {
// Fed in as a broken axis or pedal value. NaN is unequal to everything, itself included, so the
// tests check the number the bike ends up with, not the input.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Pushes every control a player could touch, on the keyboard and on the screen.
void pressEverything(BikeControl& b) {
    // Axis, button and keys go in through static calls, not through this bike, so they stay
    // pressed until the caller runs VirtualInput::Clear().
    VirtualInput::SetAxis("Vertical", 1.0f);
    VirtualInput::SetAxis("Horizontal", 1.0f);
    VirtualInput::SetButton("Jump", true);
    VirtualInput::SetKey(eng::KeyCode::LeftShift, true);
    // These fields are the on-screen side and are written straight to the bike. Setting both sides
    // lets one helper serve either control mode.
    b.accelFwd = 1.0f;
    b.steerAmount = 1.0f;
    b.brake = true;
    b.shift = true;
}

// Rides the street lane up to a HUD speed with the throttle.
void upTo(BikeRide& r, float speed) {
    // Aiming 20 above the wanted speed keeps the throttle full to the end: holdSpeed gives 0.2 per
    // missing unit, so at the goal 20 * 0.2 = 4 is still clamped to 1. The last throttle and
    // steering stay applied afterwards. The ride gives up after the default 60 s without failing,
    // so a test that needs the speed has to check it.
    r.rideLane(G::kStreetLane, speed + 20.0f, [&] { return r.bike().speed >= speed; });
}
}  // namespace

// Runs the same test once for the keyboard and once for the on-screen controls, since each mode
// reads its input from a different place.
class BikeControlModes : public ::testing::TestWithParam<ControlMode> {};
INSTANTIATE_TEST_SUITE_P(BothModes, BikeControlModes, ::testing::Values(ControlMode::simple, ControlMode::touch));

TEST_P(BikeControlModes, WithoutActiveControlNothingReachesTheBike) {
    BikeRide r(1, {.activeControl = false, .controlMode = GetParam()});
    r.place(G::kStreetLane);
    // Everything is pressed again before each frame, because brake and shift are expected to be
    // cleared by the bike itself. A single press before the ride would not show that the controls
    // stay dead while held.
    r.ride(2.0, [&] {
        pressEverything(r.bike());
        return true;
    });
    VirtualInput::Clear();
    BikeControl& b = r.bike();
    EXPECT_EQ(b.accel, 0.0f);
    EXPECT_EQ(b.steer, 0.0f);
    EXPECT_FALSE(b.brake);
    EXPECT_FALSE(b.shift);
    // A small allowance instead of zero, since the bike may still move a little on its suspension.
    EXPECT_LT(b.speed, 0.5f);
    // With active control, one step of throttle at a standstill would already have selected first
    // gear.
    EXPECT_EQ(b.currentGear, 0);
    EXPECT_EQ(b.wheels[1].collider->motorTorque, 0.0f);
}

TEST(BikeControlTest, KeyboardModeReadsTheAxesTheJumpButtonAndShift) {
    BikeRide r(1, {.controlMode = ControlMode::simple});
    r.place(G::kStreetLane);
    VirtualInput::SetAxis("Vertical", 1.0f);
    VirtualInput::SetAxis("Horizontal", -1.0f);
    VirtualInput::SetKey(eng::KeyCode::RightShift, true);
    // One step of 0.02 s has to run the drive step exactly once: steering moves from 0 to -0.1
    // here, and a second drive step would make it -0.2.
    r.engine.step(0.02);
    BikeControl& b = r.bike();
    EXPECT_EQ(b.accel, 1.0f);
    EXPECT_FLOAT_EQ(b.steer, -0.1f) << "steering eases in by 0.1 a step";
    EXPECT_TRUE(b.shift);
    VirtualInput::SetButton("Jump", true);
    // The throttle was at 1 in the step before, so the 0 expected below shows that a broken axis
    // replaces the old value instead of leaving the bike accelerating.
    VirtualInput::SetAxis("Vertical", kNaN);
    r.engine.step(0.02);
    EXPECT_TRUE(b.brake);
    EXPECT_EQ(b.accel, 0.0f) << "a broken axis counts as no throttle";
    VirtualInput::Clear();
    // Steps on after the release, so the values below come from fresh readings of controls that
    // are no longer pressed.
    r.ride(3.0);
    EXPECT_EQ(b.accel, 0.0f);
    EXPECT_FALSE(b.brake);
}

TEST(BikeControlTest, OnScreenControlsPreferThrottleAndIgnoreBrokenValues) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    BikeControl& b = r.bike();
    // Both pedals are held at once. The throttle wins outright, giving 0.7, not the sum of -0.3
    // and not the brake's -1.
    b.accelFwd = 0.7f;
    b.accelBack = -1.0f;
    b.steerAmount = 1.0f;
    r.engine.step(0.02);
    EXPECT_FLOAT_EQ(b.accel, 0.7f);
    EXPECT_FLOAT_EQ(b.steer, 0.07f) << "steering eases in by 0.07 a step";
    // Steering stands at 0.07, one easing step away from the centre, so a single step with a
    // broken value is enough to bring it back to 0.
    b.accelFwd = kNaN;
    b.steerAmount = kNaN;
    r.engine.step(0.02);
    EXPECT_FLOAT_EQ(b.accel, -1.0f) << "no throttle: the brake pedal counts";
    EXPECT_FLOAT_EQ(b.steer, 0.0f);
    // The fields above were written directly, past the camera's setters; here the setters are
    // checked on their own, with no engine step in between. accelBack stood at -1 and steerAmount
    // at NaN, so a setter that simply skipped a broken value would leave those behind and fail.
    r.camera().BikeAccelBack(std::numeric_limits<float>::infinity());
    r.camera().BikeSteer(-kNaN);
    EXPECT_EQ(b.accelBack, 0.0f);
    EXPECT_EQ(b.steerAmount, 0.0f);
}

TEST(BikeControlTest, ReleasingTheThrottleBrakesBothWheelsWith3000AndTheBrakeWithFullPower) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    upTo(r, 60.0f);
    BikeControl& b = r.bike();
    // With neither pedal pressed the bike still rolls at about 60, which is the coasting case: a
    // fixed 3000 on both wheels and no drive. One step is enough to see it, as the torques are set
    // anew in the drive step.
    r.pedal(0.0f);
    r.engine.step(0.02);
    EXPECT_EQ(b.wheels[0].collider->brakeTorque, 3000.0f);
    EXPECT_EQ(b.wheels[1].collider->brakeTorque, 3000.0f);
    EXPECT_EQ(b.wheels[1].collider->motorTorque, 0.0f);
    // The brake pedal replaces the coasting value by the bike's own brakePower, so the expected
    // number comes from the settings and follows the tuning file.
    r.pedal(-1.0f);
    r.engine.step(0.02);
    EXPECT_EQ(b.wheels[0].collider->brakeTorque, b.bikeSetting.brakePower);
    EXPECT_EQ(b.wheels[1].collider->brakeTorque, b.bikeSetting.brakePower);
    EXPECT_EQ(b.wantedRPM, 0.0f);
}

TEST(BikeControlTest, TheHandBrakeLocksOnlyTheBackWheelAndLetsItSlide) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    upTo(r, 60.0f);
    BikeControl& b = r.bike();
    // Taken before the hand brake is pulled, as the reference that shows the back tyre losing
    // sideways grip.
    float grip = b.wheels[1].collider->sidewaysFriction.stiffness;
    // Pulled once and left on, while the throttle is pressed again each frame. Both must act
    // together, since it is drive against a locked wheel that builds up the slip.
    r.camera().BikeHandBrake(true);
    r.ride(1.0, [&] {
        r.pedal(1.0f);
        return true;
    });
    EXPECT_EQ(b.wheels[1].collider->brakeTorque, b.bikeSetting.brakePower);
    // The zero is left over from upTo, which ends under full throttle with the front brake
    // released. The hand brake must not write to this wheel.
    EXPECT_EQ(b.wheels[0].collider->brakeTorque, 0.0f) << "the front wheel keeps what it had";
    EXPECT_GT(b.slip, 1.0f) << "throttle on the hand brake slides the back wheel";
    EXPECT_LT(b.wheels[1].collider->sidewaysFriction.stiffness, grip);
    EXPECT_EQ(b.wheels[1].collider->motorTorque, 0.0f);
}

TEST(BikeControlTest, AtAStandstillTheAutomaticBoxGoesFromReverseToFirstAndBack) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    BikeControl& b = r.bike();
    // Gear 0 stands for both reverse and neutral, and NeutralGear tells them apart: 0 with false
    // is reverse, 0 with true is neutral.
    EXPECT_FALSE(b.NeutralGear) << "the automatic box starts in its reverse-or-first logic";
    EXPECT_EQ(b.currentGear, 0);
    r.pedal(1.0f);
    r.engine.step(0.02);
    EXPECT_EQ(b.currentGear, 1);
    r.ride(1.5);
    r.pedal(-1.0f);
    // The bike is rolling forwards in a gear, so it has to brake to a stop before reverse engages.
    // The ride ends as soon as gear 0 appears, with 10 s as the limit.
    r.ride(10.0, [&] { return b.currentGear != 0; });
    ASSERT_EQ(b.currentGear, 0) << "pulling back at a standstill selects reverse";
    double backing = r.ride(3.0);
    Vector3 v = r.body().velocity();
    // Projects the velocity on the bike's forward direction, where a negative result means moving
    // backwards. The gear alone would not prove that the bike really moves that way.
    EXPECT_LT(Vector3::Dot(v, r.bikeTransform().forward()), -1.0f) << "and drives the bike backwards";
    // Leaves 2 units of overshoot above the reverse limit.
    EXPECT_LE(b.speed, b.bikeSetting.LimitBackwardSpeed + 2.0f);
    EXPECT_EQ(r.made.gearText->text, "R");
    EXPECT_EQ(r.made.gearText->color, eng::Color::red());
    EXPECT_GT(backing, 0.0);
    // Throttle while rolling back brakes first, then selects first once (nearly) stopped.
    r.pedal(1.0f);
    // The pedal stays pressed from the call above. The ride stops right after the frame that
    // selects first, so the speed checked below is the speed at the change.
    r.ride(10.0, [&] { return b.currentGear == 0; });
    EXPECT_EQ(b.currentGear, 1);
    EXPECT_LT(b.speed, 5.0f);
}

TEST(BikeControlTest, ManualGearboxStepsThroughReverseNeutralAndTheGears) {
    BikeRide r(1);
    BikeControl& b = r.bike();
    b.bikeSetting.automaticGear = false;
    // The box was built as an automatic, which starts in gear 0 without neutral. Neutral is set by
    // hand so that the sequence starts from a known place.
    b.NeutralGear = true;
    int sounds = b.bikeSounds.switchGear->playCount();
    auto wait = [&](double s) { r.ride(s); };
    auto state = [&] { return std::pair(b.currentGear, b.NeutralGear); };

    b.ShiftUp();
    EXPECT_EQ(state(), std::pair(1, false)) << "neutral → first";
    b.ShiftUp();
    EXPECT_EQ(b.currentGear, 1) << "a second change within the delay is refused";
    // Up shifts are spaced by just over a second to get past the delay that refused the call
    // above; the down shifts further on need only 0.15 s between them.
    wait(1.05);
    b.ShiftUp();
    EXPECT_EQ(b.currentGear, 2);
    wait(1.05);
    b.ShiftDown();
    EXPECT_EQ(b.currentGear, 1);
    EXPECT_EQ(b.shiftTime, 2.0f);
    wait(0.15);
    b.ShiftDown();
    EXPECT_EQ(state(), std::pair(0, true)) << "first → neutral";
    wait(0.15);
    b.ShiftDown();
    EXPECT_EQ(state(), std::pair(0, false)) << "neutral → reverse";
    wait(0.15);
    b.ShiftDown();
    EXPECT_EQ(state(), std::pair(0, false)) << "nothing below reverse";
    // A refused change starts no new delay: this up shift directly follows the refused down shift
    // and still works, 0.15 s after the last change that took effect.
    b.ShiftUp();
    EXPECT_EQ(state(), std::pair(0, true)) << "reverse → neutral";
    // Six changes took effect: neutral to first, first to second, second to first, first to
    // neutral, neutral to reverse and reverse to neutral. The two refused calls must stay silent.
    EXPECT_EQ(b.bikeSounds.switchGear->playCount(), sounds + 6);

    // Jumps straight to the top gear. The box has six ratios with reverse at index 0, so 5 is the
    // last one.
    b.currentGear = 5;
    b.NeutralGear = false;
    // Waits out the delay first, so that the refusal below can only come from the end of the
    // gearbox.
    wait(1.05);
    b.ShiftUp();
    EXPECT_EQ(b.currentGear, 5) << "no gear above the top one";
}

TEST(BikeControlTest, PageKeysShiftOnlyAManualBox) {
    BikeRide r(1);
    BikeControl& b = r.bike();
    // Held for several frames and then released, like a real key press.
    VirtualInput::SetKey(eng::KeyCode::PageUp, true);
    r.ride(0.1);
    VirtualInput::Clear();
    r.ride(0.1);
    EXPECT_EQ(b.currentGear, 0) << "the automatic box ignores the keys";
    b.bikeSetting.automaticGear = false;
    b.NeutralGear = true;
    VirtualInput::SetKey(eng::KeyCode::PageUp, true);
    r.ride(0.1);
    VirtualInput::Clear();
    r.ride(0.1);
    // One press gives one gear, although the key was down for several frames.
    EXPECT_EQ(b.currentGear, 1);
    // Lets the delay of the up shift run out, so that it cannot swallow the next key.
    r.ride(1.1);
    VirtualInput::SetKey(eng::KeyCode::PageDown, true);
    r.ride(0.1);
    VirtualInput::Clear();
    EXPECT_EQ(b.currentGear, 0);
    EXPECT_TRUE(b.NeutralGear);
}

TEST(BikeControlTest, BrakeLightsGlowWhileStandingOrBrakingAndFadeWhileRiding) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.ride(1.0);
    // at() throws if the bike was built without brake lights, where an index would read past the
    // end of the list.
    eng::Light& light = *r.bike().bikeLights.brakeLights.at(0);
    EXPECT_NEAR(light.intensity, 8.0f, 0.1f);
    upTo(r, 40.0f);
    // The light fades over time, so the bike is held at speed for a second. holdSpeed never
    // presses the brake pedal, which would light it again.
    r.ride(1.0, [&] {
        r.holdSpeed(40.0f);
        return true;
    });
    EXPECT_LT(light.intensity, 0.1f);
    r.pedal(-1.0f);
    r.ride(0.5);
    EXPECT_GT(light.intensity, 7.0f);
}

TEST(BikeControlTest, BoostDrainsItsReserveThenRechargesAndLiftsTheFrontWheel) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    upTo(r, 80.0f);
    BikeControl& b = r.bike();
    // The boost is tried from second gear or higher; without that the later checks would say
    // nothing about the reserve.
    ASSERT_GE(b.currentGear, 2);
    r.camera().BikeShift(true);
    r.ride(1.0, [&] {
        r.pedal(1.0f);
        return true;
    });
    EXPECT_TRUE(b.shifting);
    EXPECT_EQ(b.curTorque, b.bikeSetting.shiftPower);
    // A full reserve of 100 loses 20 in the second ridden. One frame drains about 0.33, so the
    // tolerance covers roughly four frames.
    EXPECT_NEAR(b.powerShift, 80.0f, 1.5f) << "the reserve drains at 20 a second";
    EXPECT_TRUE(b.bikeSounds.nitro->isPlaying());
    EXPECT_GT(b.bikeParticles.shiftParticle1->emissionRate, 40.0f);
    EXPECT_GT(b.Wheelie, 5.0f);
    EXPECT_LE(b.Wheelie, b.bikeSetting.maxWheelie);
    // The remaining 80 lasts about 4 s, so the 5 s limit leaves a margin. The boost button stays
    // pressed throughout.
    r.ride(5.0, [&] {
        r.pedal(1.0f);
        return b.powerShift > 0.0f;
    });
    // A few more frames let the torque drop back after the reserve has run out.
    r.ride(0.1);
    EXPECT_FALSE(b.shifmotor) << "an empty reserve stops the boost";
    EXPECT_EQ(b.curTorque, b.bikeSetting.bikePower);
    r.camera().BikeShift(false);
    // 1.5 s at 10 a second brings the reserve to about 15, still below the 20 at which the boost
    // is allowed again.
    r.ride(1.5);
    EXPECT_FALSE(b.shifting);
    EXPECT_NEAR(b.powerShift, 15.0f, 1.5f) << "it recharges at 10 a second";
    EXPECT_FALSE(b.shifmotor);
    // Another second lifts the reserve to about 25, past that threshold.
    r.ride(1.0);
    EXPECT_TRUE(b.shifmotor) << "back once a fifth has recharged";
    EXPECT_EQ(b.Wheelie, 0.0f);
}

TEST(BikeControlTest, AtItsSpeedLimitTheBikeHoldsTheSpeedWithTheBrake) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    BikeControl& b = r.bike();
    b.bikeSetting.LimitForwardSpeed = 50.0f;
    float fastest = 0;
    bool held = false;
    r.ride(10.0, [&] {
        r.pedal(1.0f);
        fastest = std::fmax(fastest, b.speed);
        // Remembered once seen, because the limiter comes and goes as the speed swings around 50.
        // Its 2000 differs from the 3000 of a released throttle, so coasting cannot be mistaken
        // for it.
        held |= b.wheels[1].collider->brakeTorque == 2000.0f && b.wheels[1].collider->motorTorque == 0.0f;
        return true;
    });
    EXPECT_TRUE(held);
    EXPECT_LT(fastest, 55.0f);
    EXPECT_GT(b.speed, 45.0f);
}

TEST(BikeControlTest, InTheAirTheWeightMovesUpAndTheBikeIsPulledDown) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    BikeControl& b = r.bike();
    EXPECT_EQ(r.body().centerOfMass(), b.bikeSetting.shiftCentre);
    EXPECT_EQ(r.body().angularDrag, 10.0f);
    EXPECT_TRUE(b.grounded);
    // Lifts the bike 4 m straight up, high enough to stay airborne through the measurement below.
    r.body().MovePosition(r.position() + Vector3{0, 4, 0});
    r.ride(0.1);
    EXPECT_EQ(r.body().centerOfMass(), Vector3(0.0f, 0.2f, 0.0f));
    EXPECT_EQ(r.body().angularDrag, 1.0f);
    EXPECT_FALSE(b.grounded);
    EXPECT_EQ(b.wheels[1].axle->localPosition().y, b.wheels[1].startPos.y - b.bikeWheels.setting.Distance)
        << "the wheels hang at full travel";
    EXPECT_FALSE(b.wheels[1].collider->GetComponent<WheelSkidmarks>()->enabled());
    // The extra pull of 10000 comes from each wheel in the air, so the bike falls at gravity plus twice the
    // pull over its mass (with one pull per step it would fall a third slower).
    // Stepped a physics step at a time, so the time flown is exactly the steps taken.
    const float v0 = r.body().velocity().y, step = eng::Time::fixedDeltaTime();
    for (int i = 0; i < 5; ++i) r.engine.step(step);
    // Falling makes the vertical velocity more negative, so the earlier value minus the later one
    // gives a positive downward acceleration.
    const float fall = (v0 - r.body().velocity().y) / (5 * step);
    const float expected = -eng::Physics::gravity().y + 2.0f * 10000.0f / r.body().mass();
    EXPECT_FALSE(b.grounded);
    EXPECT_NEAR(fall, expected, 0.02f * expected);
    r.ride(2.0);
    EXPECT_TRUE(r.onBothWheels());
    EXPECT_EQ(r.body().centerOfMass(), b.bikeSetting.shiftCentre);
    EXPECT_TRUE(b.wheels[1].collider->GetComponent<WheelSkidmarks>()->enabled());
    EXPECT_NEAR(r.position().y, G::kRideHeight, 0.05f);
}

TEST(BikeControlTest, TheBodyLeansIntoATurnAndTheHandlebarFollowsTheFrontWheel) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    upTo(r, 100.0f);
    BikeControl& b = r.bike();
    // Steering and throttle are set again every frame. This also replaces the lane steering that
    // upTo left behind.
    r.ride(3.0, [&] {
        r.camera().BikeSteer(1.0f);
        r.holdSpeed(100.0f);
        return true;
    });
    EXPECT_LT(b.steer2, 0.0f) << "steering right";
    EXPECT_LT(b.MotorRotation, -5.0f) << "leans right";
    Vector3 lean = b.bikeSetting.MainBody->localEulerAngles();
    // Euler angles may come back as 0 to 360, so a lean of -10 would read as 350; DeltaAngle
    // brings it back to -180 to 180 before comparing.
    EXPECT_NEAR(Mathf::DeltaAngle(0, lean.z), b.MotorRotation, 0.1f);
    // The handlebar's rest rotation comes first and the wheel's steering angle is applied in that
    // frame. Swapping the factors would turn a tilted bar about the wrong axis.
    Quaternion bar = b.SteerRotation * Quaternion::AngleAxis(b.wheels[0].collider->steerAngle, Vector3::up());
    EXPECT_LT(Quaternion::Angle(b.bikeSetting.bikeSteer->localRotation(), bar), 0.01f);
    EXPECT_GT(b.wheels[0].collider->steerAngle, 0.0f);
    EXPECT_EQ(b.wheels[1].collider->steerAngle, 0.0f);
    // The lean is only shown on MainBody; the rigid body that carries the wheel colliders must not
    // roll with it.
    EXPECT_NEAR(r.roll(), 0.0f, 0.5f) << "the body itself stays upright";
}

TEST(BikeControlTest, AnUpsideDownBikeIsHeldOnItsBack) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.body().MoveRotation(Quaternion::Euler(0, 0, 170));
    r.engine.step(1.0 / 60.0);
    EXPECT_EQ(r.bike().flipRotate, 180.0f);
    // Rolls of 180 and -180 are the same pose, and rounding decides which one comes back, hence
    // the absolute value.
    EXPECT_NEAR(std::fabs(r.roll()), 180.0f, 0.5f);
}

TEST(BikeControlTest, WheelsThrowDustByTheSurfaceUnderThem) {
    BikeRide r(1);
    r.place(G::kSlopeLane);
    BikeControl& b = r.bike();
    // Up the muddy slope and onto the plateau.
    r.rideLane(G::kSlopeLane, 40.0f, [&] { return r.position().z > G::kSlopeStart + G::kSlopeLength + 10.0f; });
    r.ride(0.5, [&] {
        r.holdSpeed(40.0f);
        return true;
    });
    eng::GameObject* dust = b.Particle[1].get();
    // Stops here if no dust was created, as every line below goes through this pointer.
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->name, "WheelParticle");
    EXPECT_EQ(dust->transform().parent(), &r.bikeTransform());
    auto* ps = dust->GetComponent<eng::ParticleSystem>();
    auto* sound = dust->GetComponent<eng::AudioSource>();
    EXPECT_TRUE(ps->emissionEnabled);
    // Ground entry 1 belongs to this surface. Here the dust flies without any braking, unlike on
    // the street below, which uses entry 0.
    EXPECT_EQ(ps->startColor, b.bikeSetting.hitGround[1].brakeColor);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
    EXPECT_EQ(sound->clip, b.bikeSetting.hitGround[1].groundSound);
    // On the street the wheels only throw dust while braking.
    BikeRide street(1);
    street.place(G::kStreetLane);
    upTo(street, 50.0f);
    street.ride(0.5, [&] {
        street.holdSpeed(50.0f);
        return true;
    });
    eng::GameObject* streetDust = street.bike().Particle[1].get();
    ASSERT_NE(streetDust, nullptr);
    EXPECT_FALSE(streetDust->GetComponent<eng::ParticleSystem>()->emissionEnabled);
    street.pedal(-1.0f);
    street.ride(0.2);
    EXPECT_TRUE(streetDust->GetComponent<eng::ParticleSystem>()->emissionEnabled);
    EXPECT_EQ(streetDust->GetComponent<eng::AudioSource>()->clip, street.bike().bikeSetting.hitGround[0].brakeSound);
}

TEST(BikeControlTest, EngineSoundsIdleAtRestAndRiseUnderLoad) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.ride(2.0);
    const BikeSounds& s = r.bike().bikeSounds;
    EXPECT_NEAR(s.IdleEngine->volume, 1.0f, 0.05f);
    EXPECT_NEAR(s.LowEngine->volume, 0.5f, 0.05f);
    EXPECT_NEAR(s.HighEngine->volume, 0.0f, 0.05f);
    r.ride(4.0, [&] {
        r.pedal(1.0f);
        return true;
    });
    // Just after a gear change the low note carries for a moment: listen half a second into a gear.
    int gear = r.bike().currentGear;
    double inGear = 0;
    r.ride(5.0, [&] {
        r.pedal(1.0f);
        // Counts the time since the last gear change and starts again at zero on each one, so the
        // ride ends half a second into a gear, or after 5 s.
        inGear = r.bike().currentGear == gear ? inGear + BikeRide::kFrame : 0.0;
        gear = r.bike().currentGear;
        return inGear < 0.5;
    });
    EXPECT_GT(r.bike().Pitch, 1.0f);
    EXPECT_EQ(s.HighEngine->pitch, r.bike().Pitch);
    EXPECT_GT(s.HighEngine->volume, s.LowEngine->volume);
}

TEST(BikeControlTest, HittingAWallPlaysTheKnock) {
    BikeRide r(1);
    r.place(G::kWallLane, G::kWallZ - 30.0f);
    // Ends on the frame that first plays the knock, or after 10 s without one. The count of
    // exactly 1 below then means that one impact gives one sound.
    r.rideLane(G::kWallLane, 40.0f, [&] { return r.bike().bikeSounds.lowCrash->playCount() > 0; }, 10.0);
    EXPECT_EQ(r.bike().bikeSounds.lowCrash->playCount(), 1);
    EXPECT_LT(r.position().z, G::kWallZ);
}

TEST(BikeControlTest, AFallenBikeRollsOnItsVisibleWheelsAndStandsStraight) {
    BikeRide r(1, {.withRider = false});  // no rider to get back on and clear the fall
    r.place(G::kStreetLane);
    BikeControl& b = r.bike();
    // Starts from a raised front wheel, so that the zero expected below is the work of the fall.
    b.Wheelie = 10.0f;
    b.crash = true;
    r.ride(0.1);
    // A fallen bike trades its wheel colliders for the plain colliders on the visible wheels. The
    // two sets swap as a pair, so a wheel is never carried by both.
    for (WheelComponent& w : b.wheels) {
        EXPECT_FALSE(w.collider->enabled());
        EXPECT_TRUE(w.axle->gameObject().GetComponent<eng::Collider>()->enabled());
    }
    EXPECT_EQ(r.body().constraints(), eng::RigidbodyConstraints::None);
    EXPECT_EQ(b.Wheelie, 0.0f);
    EXPECT_EQ(b.bikeSetting.MainBody->localRotation(), Quaternion::identity());
    b.crash = false;
    r.ride(0.1);
    EXPECT_TRUE(b.wheels[0].collider->enabled());
    EXPECT_FALSE(b.wheels[0].axle->gameObject().GetComponent<eng::Collider>()->enabled());
    // Standing up again restores the lock on roll, which had to be lifted for the bike to tumble.
    EXPECT_EQ(r.body().constraints(), eng::RigidbodyConstraints::FreezeRotationZ);
}

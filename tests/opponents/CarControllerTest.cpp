#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OpponentFixture.hpp"
#include "opponents/Drovak_Settings.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/physics/WheelCollider.hpp"

using namespace eng;
using namespace opptest;

namespace {

// One car without a driver on the field, its inputs written by the test as a driver would.
struct CarControllerTest : FieldTest {
    Drovak_CarControllerV3* c = nullptr;

    void SetUp() override {
        FieldTest::SetUp();
        c = &car({0, 0, 0});
        c->externalController = true;
        run(0.5);  // settle on the springs
    }
    Vector3 position() const { return c->transform().position(); }
    float heading() const { return c->transform().eulerAngles().y; }
    std::array<WheelCollider*, 4> wheels() const {
        return {c->FrontLeftWheelCollider, c->FrontRightWheelCollider, c->RearLeftWheelCollider,
                c->RearRightWheelCollider};
    }
    /// Full throttle until `kmh` (or 20 s).
    void speedUpTo(float kmh) {
        c->gasInput = 1;
        for (int i = 0; i < 1200 && c->speed < kmh; ++i) engine.step(kFrame);
        c->gasInput = 0;
    }
};

TEST_F(CarControllerTest, ThrottleDrivesThroughTheGearsWithShortBreaksInTheDrive) {
    EXPECT_LT(c->speed, 0.5f);
    c->gasInput = 1;
    int shiftFrames = 0, shifts = 0, lastGear = 0;
    bool driveDuringShift = false;
    for (int i = 0; i < 60 * 8; ++i) {
        engine.step(kFrame);
        if (c->changingGear) {
            ++shiftFrames;
            for (WheelCollider* w : wheels()) driveDuringShift = driveDuringShift || w->motorTorque != 0.0f;
        }
        if (c->currentGear != lastGear) ++shifts, lastGear = c->currentGear;
    }
    EXPECT_GT(c->speed, 100.0f);
    EXPECT_GE(c->currentGear, 2);
    EXPECT_FALSE(driveDuringShift);
    // Each change takes the tuned time (counted here in 1/60 s frames).
    EXPECT_GE(shifts, 2);
    EXPECT_NEAR(double(shiftFrames) / shifts, c->tuning.shiftTime * 60.0, 2.0);
    // Speed is the body's, in km/h, and the car ran straight.
    EXPECT_NEAR(c->speed, c->rigidbody()->velocity().magnitude() * 3.6f, 2.0f);
    EXPECT_LT(std::fabs(position().x), 0.5f);
}

TEST_F(CarControllerTest, BrakesStopTheCarAndHoldIt) {
    speedUpTo(70);
    Vector3 from = position();
    c->brakeInput = 1;
    run(4.0);
    EXPECT_LT(c->speed, 0.5f);
    EXPECT_LT(Vector3::Distance(position(), from), 35.0f);
    Vector3 stopped = position();
    run(2.0);
    EXPECT_LT(Vector3::Distance(position(), stopped), 0.02f);
}

TEST_F(CarControllerTest, ReverseDrivesBackwardsOnTheBrakeAndBrakesOnTheThrottle) {
    c->direction = -1;
    c->brakeInput = 1;
    run(6.0);
    EXPECT_LT(c->forwardSpeed(), 0.0f);
    EXPECT_GT(c->speed, 25.0f);  // fast enough for the driver's backing out to end
    EXPECT_LT(c->speed, c->tuning.maxReverseSpeed + 3.0f);
    c->brakeInput = 0;
    c->gasInput = 1;
    run(3.0);
    EXPECT_LT(c->speed, 0.5f);
}

TEST_F(CarControllerTest, SteeringTurnsTheCarThatWay) {
    const struct {
        float steer;
        int sign;
    } cases[] = {{1, 1}, {-1, -1}, {0.3f, 1}};
    for (const auto& k : cases) {
        SetUp();
        speedUpTo(40);
        c->gasInput = 0.4f;
        c->steerInput = k.steer;
        run(1.5);
        float turned = Mathf::DeltaAngle(0, heading());
        EXPECT_GT(turned * float(k.sign), 15.0f) << k.steer;
        EXPECT_LT(turned * float(k.sign), 180.0f) << k.steer;
        for (WheelCollider* w : {c->RearLeftWheelCollider, c->RearRightWheelCollider}) EXPECT_EQ(w->steerAngle, 0.0f);
    }
}

TEST_F(CarControllerTest, OutOfControlTheCarRollsToAStopWhateverItsInputs) {
    speedUpTo(60);
    c->canControl = false;
    c->gasInput = 1;
    c->steerInput = 1;
    run(6.0);
    EXPECT_LT(c->speed, 0.5f);
    for (WheelCollider* w : wheels()) {
        EXPECT_EQ(w->motorTorque, 0.0f);
        EXPECT_EQ(w->steerAngle, 0.0f);
        EXPECT_GT(w->brakeTorque, 0.0f);
    }
    EXPECT_FLOAT_EQ(c->gasInput, 1.0f);  // left as written, just not applied
    Vector3 stopped = position();
    run(2.0);
    EXPECT_LT(Vector3::Distance(position(), stopped), 0.02f);
}

TEST_F(CarControllerTest, ACarLeftOnItsRoofIsSetBackOnItsWheelsWhileItRaces) {
    // Rolled onto its roof, nose east: nothing the wheels do can right it.
    c->transform().SetPositionAndRotation({0, 1.0f, 0}, Quaternion::Euler(0, 90, 180));
    c->gasInput = 1;
    run(c->tuning.rightingTime - 0.5);
    EXPECT_LT(c->transform().up().y, 0.0f) << "not before its time";
    for (int i = 0; i < 60 && c->transform().up().y < 0.95f; ++i) engine.step(kFrame);
    EXPECT_GT(c->transform().up().y, 0.95f);
    EXPECT_NEAR(heading(), 90.0f, 2.0f) << "it keeps its heading";
    EXPECT_LT(Vector3::Distance(Vector3::Scale(position(), {1, 0, 1}), {0, 0, 0}), 0.5f) << "where it lay";
    run(3.0);
    EXPECT_GT(c->speed, 10.0f) << "and drives on";

    // Out of control (held at the start or after the race) it is left as it lies.
    c->gasInput = 0;
    c->canControl = false;
    c->transform().SetPositionAndRotation({20, 1.0f, 0}, Quaternion::Euler(0, 0, 180));
    run(c->tuning.rightingTime + 2);
    EXPECT_LT(c->transform().up().y, 0.0f);
}

TEST_F(CarControllerTest, InputsThatAreNotFiniteCountAsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    c->gasInput = nan;
    c->brakeInput = inf;
    c->steerInput = -inf;
    run(2.0);
    EXPECT_EQ(c->gasInput, 0.0f);
    EXPECT_EQ(c->brakeInput, 0.0f);
    EXPECT_EQ(c->steerInput, 0.0f);
    EXPECT_TRUE(position().isFinite());
    EXPECT_LT(c->speed, 0.5f);
    // On a moving car a lost throttle is no throttle: it does not speed up.
    speedUpTo(50);
    float before = c->speed;
    c->gasInput = nan;
    run(1.0);
    EXPECT_LT(c->speed, before);
    EXPECT_TRUE(std::isfinite(c->speed));
}

TEST_F(CarControllerTest, PlayerControlsDriveItUnlessInputsComeFromOutside) {
    VirtualInput::SetAxis("Vertical", 1);
    run(2.0);
    EXPECT_LT(c->speed, 0.5f);  // external: the player's controls are not read
    c->externalController = false;
    run(2.0);
    EXPECT_GT(c->forwardSpeed() * 3.6f, 20.0f);
    // Holding the brake brings it to a stop, then backs it up.
    VirtualInput::SetAxis("Vertical", -1);
    run(5.0);
    EXPECT_EQ(c->direction, -1);
    EXPECT_LT(c->forwardSpeed(), -1.0f);
    VirtualInput::SetAxis("Vertical", 0);
    VirtualInput::SetAxis("Horizontal", -0.5f);
    run(0.1);
    EXPECT_FLOAT_EQ(c->steerInput, -0.5f);
    // In the tilt mode the steering comes from the device's tilt.
    Drovak_Settings::Instance().mobileController = Drovak_Settings::MobileController::Gyro;
    VirtualInput::SetAcceleration({Drovak_Settings::Instance().gyroFullLockTilt * 0.5f, 0, 0});
    run(0.1);
    EXPECT_NEAR(c->steerInput, 0.5f, 1e-4f);
    Drovak_Settings::Instance().mobileController = Drovak_Settings::MobileController::TouchScreen;
    VirtualInput::Clear();
}

}  // namespace

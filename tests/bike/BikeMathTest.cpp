// The bike's numbers that need no physics: engine efficiency, rev limiter, steering lock, wheelie, control
// values, and what the camera and HUD make of them.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bike/BikeCamera.hpp"
#include "bike/BikeControl.hpp"

using eng::Color;

namespace {
// A default-constructed control supplies the table and its step, so the figures below pin the
// values a bike has before any tuning is applied.
const BikeControl kDefaults{};
float efficiency(float rpm) {
    return BikeControl::efficiencyAt(rpm, kDefaults.efficiencyTable, kDefaults.efficiencyTableStep);
}
}  // namespace

// The edges at 250, 1750, 2250 and 5250 lie midway between multiples of 500, so each band is
// centred on such a multiple: 1749 still reads 0.9 and 1750 already reads 1.0. Speeds below zero
// or past the last band take the nearest end of the table.
TEST(BikeMathTest, EfficiencyBandsFollowTheTableAndStopAtItsEnds) {
    struct Case {
        float rpm, expected;
    } cases[] = {{0, 0.6f},      {249, 0.6f},   {250, 0.65f},  {1749, 0.9f},   {1750, 1.0f}, {2249, 1.0f},
                 {2250, 0.95f}, {5249, 0.1f},  {5250, 0.05f}, {5500, 0.05f}, {9000, 0.05f}, {-300, 0.6f}};
    for (auto c : cases) EXPECT_FLOAT_EQ(efficiency(c.rpm), c.expected) << c.rpm << " rpm";
    // NaN compares false with everything, so an ordinary range check lets it through to the table
    // index; it has to land on the first entry.
    EXPECT_FLOAT_EQ(efficiency(std::numeric_limits<float>::quiet_NaN()), 0.6f);
}

// A result over the limit is replaced, not clamped: 5225 + 315 = 5540 becomes 5200, not 5500.
TEST(BikeMathTest, RevLimiterKnocksAnEngineSpeedAbove5500BackTo5200) {
    // 0.95 × 5400 + 0.05 × |wheel rpm × ratio|
    EXPECT_FLOAT_EQ(BikeControl::nextEngineSpeed(5500.0f, 700.0f, 9.0f), 5200.0f);  // 5225 + 315 > 5500
    // Below the limit the blend stands as it is: 4750 + 225 = 4975.
    EXPECT_FLOAT_EQ(BikeControl::nextEngineSpeed(5000.0f, 500.0f, 9.0f), 5000.0f * 0.95f + 4500.0f * 0.05f);
    EXPECT_FLOAT_EQ(BikeControl::nextEngineSpeed(5500.0f, 550.0f, 10.0f), 5500.0f);  // at the line, not above it
    // Reverse turns the wheel backwards; the engine speed is never negative.
    EXPECT_FLOAT_EQ(BikeControl::nextEngineSpeed(0.0f, 100.0f, -10.0f), 50.0f);
}

TEST(BikeMathTest, SteeringLockHalvesFromSpeedThirtyToSixty) {
    float atRest = BikeControl::steerLock(30.0f, 0.0f, 30.0f);
    float at30 = BikeControl::steerLock(30.0f, 30.0f, 30.0f);
    float at60 = BikeControl::steerLock(30.0f, 60.0f, 30.0f);
    EXPECT_FLOAT_EQ(atRest, 30.0f);
    EXPECT_FLOAT_EQ(at30, 30.0f);
    // The full lock holds up to speed 30 and then shrinks as the speed grows: 30 × 30 / 60 = 15.
    EXPECT_FLOAT_EQ(at60, at30 / 2.0f);
    // The fall-off stops at a thirtieth of the lock.
    EXPECT_FLOAT_EQ(BikeControl::steerLock(30.0f, 5000.0f, 30.0f), 1.0f);
    EXPECT_FLOAT_EQ(BikeControl::steerLock(0.0f, 60.0f, 30.0f), 0.0f);  // the back wheel never steers
}

// The first second stays below the cap so that the growth itself can be measured. A second one at
// the same pace would reach 50, which the cap cuts to 40.
TEST(BikeMathTest, WheelieGrowsOnlyWhileBoostingAndIsCapped) {
    const float dt = 1.0f / 60.0f, cap = 40.0f, rate = 30.0f;
    float w = 0.0f;
    for (int i = 0; i < 60; ++i) w = BikeControl::nextWheelie(w, true, 60.0f, dt, cap, rate);
    EXPECT_NEAR(w, 25.0f, 0.01f) << "one second of boost at speed 60";
    for (int i = 0; i < 60; ++i) w = BikeControl::nextWheelie(w, true, 60.0f, dt, cap, rate);
    EXPECT_FLOAT_EQ(w, cap);
    float before = w;
    // A quarter of a second takes 19.5 degrees off the 40, which leaves 20.5, so the floor at zero
    // does not distort the measured rate. The full second after it would take 78 and has to stop
    // at zero.
    w = BikeControl::nextWheelie(w, false, 60.0f, 0.25f, cap, rate);
    EXPECT_NEAR(before - w, 78.0f * 0.25f, 0.01f) << "falls at 78 degrees per second";
    w = BikeControl::nextWheelie(w, false, 60.0f, 1.0f, cap, rate);
    EXPECT_FLOAT_EQ(w, 0.0f);
}

// Clamping alone would turn infinity into a full control and could let NaN through, so both must
// become zero first. Finite values are held to -1..1, and those already inside come back
// unchanged.
TEST(BikeMathTest, ControlValuesThatAreNotFiniteCountAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(BikeControl::controlValue(nan), 0.0f);
    EXPECT_EQ(BikeControl::controlValue(inf), 0.0f);
    EXPECT_EQ(BikeControl::controlValue(-inf), 0.0f);
    EXPECT_EQ(BikeControl::controlValue(3.0f), 1.0f);
    EXPECT_EQ(BikeControl::controlValue(-0.4f), -0.4f);
}

// One degree is added for every 10 of speed, so 150 gives 60 + 15 = 75, and the view stays at 90
// from speed 300 on.
TEST(BikeMathTest, FieldOfViewWidensWithSpeedFromSixtyToNinety) {
    EXPECT_FLOAT_EQ(BikeCamera::fieldOfViewAt(0.0f), 60.0f);
    EXPECT_FLOAT_EQ(BikeCamera::fieldOfViewAt(150.0f), 75.0f);
    EXPECT_FLOAT_EQ(BikeCamera::fieldOfViewAt(300.0f), 90.0f);
    EXPECT_FLOAT_EQ(BikeCamera::fieldOfViewAt(1000.0f), 90.0f);
}

// The needle turns 0.05 degrees per rpm from -175, so 3500 rpm brings it to 0. At 9000 rpm that
// would give 275, but the dial ends at 90.
TEST(BikeMathTest, TachometerNeedleFollowsTheEngineWithinItsDial) {
    EXPECT_FLOAT_EQ(BikeCamera::needleAngle(0.0f), -175.0f);
    EXPECT_FLOAT_EQ(BikeCamera::needleAngle(3500.0f), 0.0f);
    EXPECT_FLOAT_EQ(BikeCamera::needleAngle(9000.0f), 90.0f);
}

TEST(BikeMathTest, GearLabelsAndColours) {
    struct Case {
        bool automatic;
        int gear;
        // False in all the automatic cases, so their "N" can only come from the speed, which still
        // counts as standing at exactly 1.0.
        bool neutral;
        float speed;
        const char* text;
        Color color;
    } cases[] = {
        // Automatic: a standing bike shows neutral whatever it holds.
        {true, 0, false, 0.0f, "N", Color::white()},
        {true, 3, false, 0.5f, "N", Color::white()},
        {true, 1, false, 1.0f, "N", Color::white()},
        {true, 2, false, 40.0f, "2", Color::green()},
        {true, 0, false, 12.0f, "R", Color::red()},
        // Manual: what the box holds.
        {false, 0, true, 30.0f, "N", Color::white()},
        {false, 0, false, 0.0f, "R", Color::red()},
        {false, 4, false, 0.0f, "4", Color::green()},
    };
    for (auto c : cases) {
        BikeCamera::GearLabel label = BikeCamera::gearLabel(c.automatic, c.gear, c.neutral, c.speed);
        EXPECT_EQ(label.text, c.text) << "gear " << c.gear << " at " << c.speed;
        EXPECT_EQ(label.color, c.color) << "gear " << c.gear << " at " << c.speed;
    }
}

// Whole rides on the test ground, judged as a player would: speed on the HUD, the bike on its wheels,
// where it goes and how it stops.
#include <string>

#include "BikeRide.hpp"
#include "platform/physics/WheelHit.hpp"
#include "platform/ui/Text.hpp"

using eng::Mathf;
using eng::Vector3;
using G = BikeTestGround;

namespace {
// Reads the text the player sees, not the control's own speed. std::stof throws if the text does
// not start with a number, which fails the test.
float hudSpeed(BikeRide& r) { return std::stof(r.made.speedText->text); }

// How far the back tyre turns faster than the ground under it (its forward slip, positive under drive).
float backSpin(BikeRide& r) {
    eng::WheelHit hit;
    // The collider reports drive slip as negative, hence the sign change. A wheel in the air has
    // no contact to slip on and counts as zero.
    return r.bike().wheels[1].collider->GetGroundHit(hit) ? -hit.forwardSlip : 0.0f;
}

// Seconds from a standing start until the bike has covered `metres` at full throttle.
double standingStart(int bike, float metres) {
    BikeRide r(bike);
    r.place(G::kStreetLane);
    // Taken after place() has let the bike settle, so the distance is measured from where it
    // really stands.
    float z0 = r.position().z;
    // The result is a whole number of frames, and about 60 s if the bike never covers the
    // distance.
    return r.ride(60.0, [&] {
        r.pedal(1.0f);
        r.steerAlong([](float) { return G::kStreetLane; });
        return r.position().z - z0 < metres;
    });
}
}  // namespace

TEST(BikeRideTest, FullThrottleFromRestPassesHundredOnTheHud) {
    // Bike 1 on the standard settings gets there within 6 s, the traction aid keeping its back tyre near
    // the peak of its grip; the dearer bikes get there sooner.
    struct Case {
        int bike;
        double within;
    } cases[] = {{1, 6.0}, {6, 5.0}, {10, 4.5}};
    for (auto c : cases) {
        BikeRide r(c.bike);
        r.place(G::kStreetLane);
        EXPECT_EQ(r.made.speedText->text, "0");
        float worstPitch = 0, worstSpin = 0;
        bool frontUp = false;
        // The 20 s limit is well above the allowed times, so a slow bike still reports how long it
        // took. One that never reaches 100 is caught by the HUD check after the ride.
        double t = r.ride(20.0, [&] {
            r.pedal(1.0f);
            worstPitch = std::fmax(worstPitch, std::fabs(r.pitch()));
            worstSpin = std::fmax(worstSpin, backSpin(r));
            // Latches: a single frame with the front wheel off the ground is enough to fail.
            frontUp |= !r.bike().wheels[0].collider->isGrounded();
            return hudSpeed(r) < 100.0f;
        });
        EXPECT_GE(hudSpeed(r), 100.0f) << "bike " << c.bike;
        EXPECT_LT(t, c.within) << "bike " << c.bike << " took " << t << " s to show 100";
        EXPECT_GE(r.bike().currentGear, 3) << "the automatic box shifted up on the way";
        EXPECT_LT(worstPitch, 5.0f) << "no wheelie or loop under full throttle";
        EXPECT_FALSE(frontUp) << "bike " << c.bike << ": the front wheel stays down";
        // The limit comes from the tyre's own friction curve, so it follows any change to that
        // curve. Beyond the extremum slip a tyre loses grip as it spins faster.
        EXPECT_LT(worstSpin, r.bike().wheels[1].collider->forwardFriction.extremumSlip)
            << "bike " << c.bike << ": the back tyre stays short of its grip peak";
        EXPECT_NEAR(r.roll(), 0.0f, 0.5f);
    }
}

TEST(BikeRideTest, WithoutTheTractionAidTheBackTyreSpinsAndTheBikeIsSlower) {
    // Each run builds its own ride, so the two differ only in the aid.
    auto run = [](bool aid, float& worstSpin) {
        BikeRide r(1);
        r.bike().bikeSetting.tractionControl = aid;
        r.place(G::kStreetLane);
        worstSpin = 0;
        return r.ride(20.0, [&] {
            r.pedal(1.0f);
            worstSpin = std::fmax(worstSpin, backSpin(r));
            return hudSpeed(r) < 100.0f;
        });
    };
    float spinWith, spinWithout;
    double with = run(true, spinWith), without = run(false, spinWithout);
    EXPECT_GT(spinWithout, 10.0f * spinWith);
    EXPECT_GT(without, with + 1.0) << "with the aid " << with << " s, without " << without << " s";
}

TEST(BikeRideTest, DearestBikeBeatsFirstBikeOverFiveHundredMetres) {
    // The 5 % margin keeps a near tie from passing: if bike 1 takes 20 s, bike 10 must take less
    // than 19.
    double first = standingStart(1, 500.0f);
    double best = standingStart(10, 500.0f);
    EXPECT_LT(best, first * 0.95) << "bike 1: " << first << " s, bike 10: " << best << " s";
}

// The parameter is the bike number. Each TEST_P below runs once for bike 1 and once for bike 10,
// the two ends of the range.
class BikeRideOnBike : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(CheapestAndDearest, BikeRideOnBike, ::testing::Values(1, 10));

TEST_P(BikeRideOnBike, StaysOnItsWheelsThroughASlalomAtEighty) {
    BikeRide r(GetParam());
    r.place(G::kSlalomLane);
    // The line through the gates: a wave that crosses each gate's centre.
    auto line = [](float z) {
        // Counts in gates: 0 at the first, 1 at the second, so the cosine is +1 at even gates and
        // -1 at odd ones and the line swings from side to side.
        float phase = (z - G::kSlalomFirstGate) / G::kSlalomGateGap;
        // Half a gap before the first gate and after the last the cosine is zero, so the wave
        // meets the straight lane without a jump.
        if (phase < -0.5f || phase > G::kSlalomGates - 0.5f) return G::kSlalomLane;
        // Eases the bike into the first swing: at phase -0.25 the fade is 0.5 and the cosine about
        // 0.71, so the line is some 0.35 of the offset out.
        float fade = phase < 0.0f ? Mathf::Clamp01(1.0f + 2.0f * phase) : 1.0f;
        return G::kSlalomLane + G::kSlalomOffset * std::cos(Mathf::PI * phase) * fade;
    };
    int gate = 0, through = 0;
    float worstRoll = 0, worstPitch = 0;
    r.ride(60.0, [&] {
        Vector3 p = r.position();
        // A gate is judged once, in the first frame at or past it. The bound on gate has to come
        // first, because the ride goes on after the last gate.
        if (gate < G::kSlalomGates && p.z >= G::slalomGate(gate).z) {
            float off = std::fabs(p.x - G::slalomGate(gate).x);
            if (off < G::kSlalomGateWidth * 0.5f) ++through;
            EXPECT_GT(r.bike().speed, 70.0f) << "gate " << gate + 1;
            ++gate;
        }
        // The run-up from rest is left out; tilt counts from the first gate on.
        if (gate > 0) {
            worstRoll = std::fmax(worstRoll, std::fabs(r.roll()));
            worstPitch = std::fmax(worstPitch, std::fabs(r.pitch()));
        }
        r.steerAlong(line);
        r.holdSpeed(80.0f);
        // Rides 30 m past the last gate, so a wobble that builds up in the slalom still shows in
        // the worst values.
        return p.z < G::slalomGate(G::kSlalomGates - 1).z + 30.0f;
    });
    // Fails for a missed gate and also when time runs out before the last one.
    EXPECT_EQ(through, G::kSlalomGates);
    EXPECT_LT(worstRoll, 1.0f);
    EXPECT_LT(worstPitch, 10.0f);
    EXPECT_TRUE(r.onBothWheels());
    EXPECT_FALSE(r.bike().crash);
}

TEST_P(BikeRideOnBike, LandsATwoMetreRampAtHundredOnItsWheels) {
    BikeRide r(GetParam());
    r.place(G::kRampLane);
    float lane = G::kRampLane;
    r.rideLane(lane, 100.0f, [&] { return r.position().z > G::kRampStart - 10.0f; });
    // holdSpeed eases the throttle off over the last 5 below the target, 0.4 at 98 for example,
    // and never brakes, so the bike need not sit exactly at 100.
    EXPECT_NEAR(r.bike().speed, 100.0f, 8.0f);
    float highest = 0, worstRoll = 0, worstPitch = 0;
    bool flew = false;
    double wheelsDownFor = 0;
    r.ride(20.0, [&] {
        highest = std::fmax(highest, r.position().y);
        worstRoll = std::fmax(worstRoll, std::fabs(r.roll()));
        worstPitch = std::fmax(worstPitch, std::fabs(r.pitch()));
        // Both wheels must be off in the same frame. This has to be set before the next line, or
        // the time on the road before the ramp would count as a landing.
        if (!r.bike().wheels[0].collider->isGrounded() && !r.bike().wheels[1].collider->isGrounded()) flew = true;
        // A bounce that lifts either wheel starts the count again, so the ride ends only after two
        // unbroken seconds on both wheels.
        wheelsDownFor = flew && r.onBothWheels() ? wheelsDownFor + BikeRide::kFrame : 0.0;
        r.steerAlong([lane](float) { return lane; });
        r.holdSpeed(100.0f);
        return wheelsDownFor < 2.0;
    });
    EXPECT_TRUE(flew);
    EXPECT_GT(highest, G::kRampHeight + G::kRideHeight) << "the bike left the ramp's lip";
    EXPECT_GE(wheelsDownFor, 2.0) << "both wheels stay down after the landing";
    EXPECT_LT(worstRoll, 1.0f);
    EXPECT_LT(worstPitch, 30.0f);
    EXPECT_NEAR(r.position().x, lane, 2.0f);
    EXPECT_GT(r.bike().speed, 60.0f);
}

TEST_P(BikeRideOnBike, StopsStraightAndStillUnderFullBrakingFromHundredFifty) {
    BikeRide r(GetParam());
    r.place(G::kStreetLane);
    // The target lies well above 150 because holdSpeed eases off near its target; at 150 the
    // demand is 50 × 0.2 = 10, clamped to full throttle.
    r.rideLane(G::kStreetLane, 200.0f, [&] { return r.bike().speed >= 150.0f; });
    // rideLane also returns when its time is up, and braking from a lower speed would prove
    // nothing.
    ASSERT_GE(r.bike().speed, 150.0f);
    float heading0 = r.heading(), x0 = r.position().x, worstPitch = 0;
    double braking = r.ride(30.0, [&] {
        worstPitch = std::fmax(worstPitch, std::fabs(r.pitch()));
        // No steering correction while braking, so any change of heading or lane comes from the
        // braking itself.
        r.camera().BikeSteer(0.0f);
        r.pedal(-1.0f);
        return r.bike().speed >= 1.0f;
    });
    EXPECT_LT(braking, 15.0);
    EXPECT_NEAR(r.heading(), heading0, 3.0f);
    EXPECT_NEAR(r.position().x, x0, 1.0f);
    EXPECT_LT(worstPitch, 10.0f);
    // Stopped, the player lets go: the bike stands still, without creeping or shaking.
    r.pedal(0.0f);
    // Half a second for the suspension to come back from the braking before the resting position
    // is taken.
    r.ride(0.5);
    Vector3 stood = r.position();
    float worstTurn = 0;
    r.ride(2.0, [&] {
        worstTurn = std::fmax(worstTurn, r.body().angularVelocity().magnitude());
        return true;
    });
    EXPECT_LT((r.position() - stood).magnitude(), 0.02f);
    EXPECT_LT(worstTurn, 0.05f);
    EXPECT_LT(r.bike().speed, 0.1f);
    EXPECT_NEAR(r.roll(), 0.0f, 0.5f);
    EXPECT_TRUE(r.onBothWheels());
}

TEST(BikeRideTest, CrashIntoTrafficAtEightyThrowsTheRiderOffAndPutsHimBack) {
    BikeRide r(1);
    r.place(G::kTrafficLane);
    // The crash flag is checked before each frame, so the ride stops with the bike as it was right
    // after the impact, and the speed read below belongs to that moment.
    r.rideLane(G::kTrafficLane, 80.0f, [&] { return r.bike().crash; });
    ASSERT_TRUE(r.bike().crash) << "the bike reached the parked van";
    EXPECT_GT(r.bike().speed, 75.0f);
    EXPECT_FALSE(r.rider().seated());
    // Exactly one, so contact with the van must not set the sound off repeatedly.
    EXPECT_EQ(r.rider().crashSound->playCount(), 1);
    EXPECT_FALSE(r.rider().animator->enabled());

    // Where the bike ends up after hitting the van is the crash's business; the rider's return is ours.
    r.pedal(0.0f);
    r.camera().BikeSteer(0.0f);
    // The ride lasts as long as the crash flag holds, so its length is the time the rider was off;
    // the 10 s only bound a crash that never ends.
    double down = r.ride(10.0, [&] { return r.bike().crash; });
    EXPECT_NEAR(down, r.rider().RestTime, 0.1);
    EXPECT_TRUE(r.rider().seated());
    EXPECT_TRUE(r.rider().animator->enabled());
    EXPECT_NEAR(r.roll(), 0.0f, 1.0f) << "back on an upright bike";
    EXPECT_NEAR(r.pitch(), 0.0f, 1.0f);
    float worstRoll = 0;
    // Being upright in the frame of the return is not enough: three more seconds show that the
    // bike neither tips over nor crashes again.
    r.ride(3.0, [&] {
        worstRoll = std::fmax(worstRoll, std::fabs(r.roll()));
        return true;
    });
    EXPECT_LT(worstRoll, 1.0f) << "and it stays upright";
    EXPECT_FALSE(r.bike().crash);
}

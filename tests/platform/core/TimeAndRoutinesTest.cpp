/*
 * Checks that scheduled calls, coroutines and fixed steps follow game time, which setTimeScale
 * slows or stops. The fixture puts one Clocked component in a scene and plays a frame; most tests
 * schedule work on it, advance the engine with run or step, and read its counters. engine.run
 * counts unscaled seconds, so at scale 0 or 0.5 it still plays its frames while game time stands
 * still or passes at half speed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Clocked : Component {
    std::vector<float> fired;
    int repeats = 0;
    int routineSteps = 0;
    void Fire() { fired.push_back(Time::time()); }
    void Tick() { ++repeats; }
    Routine Walk() {
        ++routineSteps;
        co_await Seconds(1.0f);
        ++routineSteps;
        co_await NextFrame();
        ++routineSteps;
    }
};

struct TimeTest : ::testing::Test {
    Engine engine;
    Clocked* c = nullptr;
    void SetUp() override {
        engine.registerScene("A", [this](Scene& s) { c = &s.CreateGameObject("clock").AddComponent<Clocked>(); });
        engine.registerScene("B", [](Scene& s) { s.CreateGameObject("other"); });
        engine.loadSceneNow("A");
        engine.step(kFrame);
    }
};

TEST_F(TimeTest, ScheduledCallWaitsWhileTimeIsFrozenAndRunsAfter) {
    c->Invoke(&Clocked::Fire, 0.5f);
    Time::setTimeScale(0);
    engine.run(3.0);
    EXPECT_TRUE(c->fired.empty());
    Time::setTimeScale(1);
    // Only game time counts towards the 0.5 s: 0.4 is still short of it, and the 0.2 after that
    // brings 0.6.
    engine.run(0.4);
    EXPECT_TRUE(c->fired.empty());
    engine.run(0.2);
    ASSERT_EQ(c->fired.size(), 1u);
}

TEST_F(TimeTest, EveryInvokeSchedulesOneMoreRun) {
    c->Invoke(&Clocked::Fire, 0.1f);
    c->Invoke(&Clocked::Fire, 0.1f);
    engine.run(0.5);
    EXPECT_EQ(c->fired.size(), 2u);
}

// Frames skip the calls until the soonest is due: one scheduled sooner than every call waiting still runs on
// its own time, and the later one on its.
TEST_F(TimeTest, ACallDueSoonerThanThoseWaitingRunsOnItsTime) {
    c->Invoke(&Clocked::Fire, 2.0f);
    engine.run(0.5);
    const float asked = Time::time();
    c->Invoke(&Clocked::Fire, 0.2f);
    engine.run(0.5);
    ASSERT_EQ(c->fired.size(), 1u);
    EXPECT_NEAR(c->fired[0] - asked, 0.2f, kFrame + 1e-3);
    engine.run(1.5);
    ASSERT_EQ(c->fired.size(), 2u);
    // The first call was due 2.0 s after it was made, and asked was read 0.5 s into that wait. A
    // call runs on a frame, so it may come up to one frame late.
    EXPECT_NEAR(c->fired[1], asked - 0.5f + 2.0f, kFrame + 1e-3);
}

TEST_F(TimeTest, RepeatingCallKeepsItsRate) {
    c->InvokeRepeating(&Clocked::Tick, 0.0f, 0.25f);
    engine.run(10.0);
    // 0, 0.25, ... up to 10 s of game time: 40 or 41 runs depending on the last frame's edge.
    EXPECT_GE(c->repeats, 40);
    EXPECT_LE(c->repeats, 41);
    c->CancelInvoke(&Clocked::Tick);
    int before = c->repeats;
    engine.run(1.0);
    EXPECT_EQ(c->repeats, before);
}

TEST_F(TimeTest, RoutineWaitsGameSecondsThenAFrame) {
    c->StartCoroutine(c->Walk());
    EXPECT_EQ(c->routineSteps, 1);  // runs at once up to its first wait
    engine.run(0.9);
    EXPECT_EQ(c->routineSteps, 1);
    // Dates the routine's start back by the 0.9 s already run.
    float started = Time::time() - 0.9f;
    while (c->routineSteps == 1 && Time::time() < 5) engine.step(kFrame);
    EXPECT_EQ(c->routineSteps, 2);
    EXPECT_NEAR(Time::time() - started, 1.0f, kFrame + 1e-3);
    engine.step(kFrame);
    EXPECT_EQ(c->routineSteps, 3);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(TimeTest, RoutineStopsWhenItsObjectIsDeactivated) {
    c->StartCoroutine(c->Walk());
    c->gameObject().SetActive(false);
    c->gameObject().SetActive(true);
    // Twice the wait inside Walk, so a routine that had merely paused would have moved on by now.
    engine.run(2.0);
    EXPECT_EQ(c->routineSteps, 1);
}

TEST_F(TimeTest, CallsAndRoutinesOfAReplacedSceneNeverRun) {
    c->Invoke(&Clocked::Fire, 0.5f);
    c->StartCoroutine(c->Walk());
    // The handle tells when the component is gone; c still holds the old address after the change
    // and must not be used.
    Handle<Clocked> h(c);
    SceneManager::LoadScene("B");
    EXPECT_TRUE(h);  // the change waits for the end of the frame
    engine.step(kFrame);
    EXPECT_FALSE(h);
    EXPECT_EQ(SceneManager::activeSceneName(), "B");
    engine.run(2.0);  // would touch freed memory under the sanitizers if anything ran
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(TimeTest, FixedStepsFollowScaledTimeInWholeTicks) {
    auto ticks = engine.clock().fixedTicks;
    engine.run(1.0);
    // 50 ticks per second of game time, 0.02 s each; at half speed, 1 s of run holds 0.5 s of game
    // time, hence 25.
    EXPECT_EQ(engine.clock().fixedTicks - ticks, 50u);
    Time::setTimeScale(0.5f);
    ticks = engine.clock().fixedTicks;
    engine.run(1.0);
    EXPECT_EQ(engine.clock().fixedTicks - ticks, 25u);
}

}  // namespace

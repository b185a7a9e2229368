#include <nlohmann/json.hpp>

#include <vector>

#include "DesktopFixture.hpp"
#include "platform/render/DriverTime.hpp"

namespace {

// A profiled race in the window reports its render submission's CPU time with its two parts: the time inside
// the driver's calls and ours. Both are there in the JSON and on the line, neither is negative, they add up
// to the whole, and a frame that draws anything spends some of each.
TEST_F(DesktopTest, ProfileSplitsTheSubmissionIntoDriverAndOwnTime) {
    DesktopRunner::Options o;
    o.fixedStep = true;
    o.profileFrames = 20;
    WindowedRace race = windowedRace(1, 1, o);
    ASSERT_TRUE(race.window);
    const DesktopRunner::Profile& p = race.window->profile();
    ASSERT_EQ(p.frames, 20);
    const nlohmann::json j = nlohmann::json::parse(p.json());
    for (const char* key : {"submitCpuMs", "submitDriverMs", "submitOwnMs"}) {
        ASSERT_TRUE(j.contains(key)) << key;
        EXPECT_GE(j[key].get<double>(), 0.0) << key;
    }
    const double whole = j["submitCpuMs"], driver = j["submitDriverMs"], own = j["submitOwnMs"];
    EXPECT_NEAR(driver + own, whole, 1e-6 + whole * 1e-9);
    EXPECT_GT(driver, 0.0) << "the draws are timed as the driver's";
    EXPECT_GT(own, 0.0) << "walking the scene is ours";
    EXPECT_NE(p.line().find("driver"), std::string::npos) << p.line();
    EXPECT_NE(p.line().find("own"), std::string::npos) << p.line();
}

// Time inside nested driver scopes counts once: an upload helper that times itself inside a timed draw
// must not add its span twice.
TEST(DriverTime, NestedScopesCountOnce) {
    const std::int64_t before = eng::DriverTime::inside(), t0 = eng::DriverTime::now();
    {
        eng::DriverTime::Scope outer;
        volatile double x = 0;
        for (int i = 0; i < 200000; ++i) {
            eng::DriverTime::Scope inner;
            x = x + 1.0;
        }
    }
    const std::int64_t around = eng::DriverTime::now() - t0, counted = eng::DriverTime::inside() - before;
    EXPECT_GT(counted, 0);
    EXPECT_LE(counted, around);
}

}  // namespace

namespace {

// A stretch's own time is held to what its parts say: a preemption in one part cannot pass for own time of
// the whole, CPU time outside every part counts as ours, and driver + own stays the whole CPU time.
TEST(DriverTime, FinerSplitsHoldTheWholeToItsParts) {
    struct Case {
        const char* what;
        eng::CpuSplit whole;
        eng::CpuSplit a, b;
        double own;
    };
    const std::vector<Case> cases = {
        {"preempted in a part: the part's clamp holds", {6.0, 1.0, 5.0}, {1.0, 0.9, 0.1}, {5.0, 4.8, 0.2}, 0.3},
        {"CPU outside the parts is ours", {6.0, 4.0, 2.0}, {5.0, 4.5, 0.5}, {}, 1.5},
        {"never more than the whole's own", {6.0, 5.5, 0.5}, {3.0, 2.0, 1.0}, {3.0, 2.0, 1.0}, 0.5},
    };
    for (const Case& c : cases) {
        const eng::CpuSplit s = eng::DriverTime::finer(c.whole, {c.a, c.b});
        EXPECT_NEAR(s.ownMs, c.own, 1e-12) << c.what;
        EXPECT_NEAR(s.driverMs + s.ownMs, c.whole.cpuMs, 1e-12) << c.what;
    }
}

}  // namespace

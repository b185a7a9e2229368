#include <nlohmann/json.hpp>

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

/*
 * Runs one race twice, first headless and then in a 320 by 180 window with a fixed step, and
 * compares the two results field by field.
 */
#include "DesktopFixture.hpp"

namespace {

// Drawing never changes the game: a whole race in the window with the fixed step gives the headless race's
// standings, times and result for the same seed.
TEST_F(DesktopTest, AWindowedFixedStepRaceIsTheHeadlessRace) {
    RaceRunner::Result headless;
    {
        // The block ends the headless engine and its runner before the second race starts; just
        // the result outlives them.
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner runner(engine, {1, 1, 1, 1, 1, true});
        headless = runner.run([](const std::string&) {});
    }
    ASSERT_TRUE(headless.decided);
    fresh();
    // The folder is emptied so that the windowed race cannot pick up files left by the first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DesktopRunner::Options o;
    o.fixedStep = true;
    WindowedRace windowed = windowedRace(1, 1, o, 320, 180);
    ASSERT_TRUE(windowed.window);
    const RaceRunner::Result& w = windowed.result;
    EXPECT_EQ(w.decided, headless.decided);
    EXPECT_EQ(w.won, headless.won);
    EXPECT_EQ(w.place, headless.place);
    EXPECT_DOUBLE_EQ(w.decidedAt, headless.decidedAt);
    EXPECT_DOUBLE_EQ(w.simulatedSeconds, headless.simulatedSeconds);
    // Sizes are asserted first, since the loop indexes both lists by the same i.
    ASSERT_EQ(w.standings.size(), headless.standings.size());
    for (std::size_t i = 0; i < w.standings.size(); ++i) {
        EXPECT_EQ(w.standings[i].name, headless.standings[i].name) << "place " << i + 1;
        // Finishing times must match exactly, with no tolerance.
        EXPECT_EQ(w.standings[i].time, headless.standings[i].time) << "place " << i + 1;
    }
    ASSERT_EQ(w.opponents.size(), headless.opponents.size());
    for (std::size_t i = 0; i < w.opponents.size(); ++i)
        EXPECT_FLOAT_EQ(w.opponents[i].progress, headless.opponents[i].progress) << w.opponents[i].name;
    EXPECT_EQ(w.coinsPaid, headless.coinsPaid);
}

}  // namespace

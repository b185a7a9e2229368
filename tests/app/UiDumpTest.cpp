/*
 * Follows a request for a dump of the user interface from the command line to the file it writes.
 * The parser turns --ui-dump and --at into a list of files and times, UiDumpSchedule takes that
 * list together with the engine, and a headless race run on the same engine moves the game time
 * forward. Calling finish after the run tells which dumps failed. The preferences, analytics, game
 * constants and screen size are shared by the whole process, so the fixture puts them back around
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/CommandLine.hpp"
#include "app/RaceRunner.hpp"
#include "app/UiDumpSchedule.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "state/GameConstants.hpp"

namespace {

class UiDumpTest : public ::testing::Test {
protected:
    // Must stay above dir, which is filled from it: members are initialised in the order they are
    // declared.
    eng::PrivateDataDir data{"uidump"};
    std::filesystem::path dir = data.path();
    void SetUp() override {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
    }
    void TearDown() override {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
        // A test here asks for a 2340x1080 screen; putting the size back keeps it from reaching
        // tests that run later in the same process.
        eng::Screen::width = 1280;
        eng::Screen::height = 720;
    }
};

TEST_F(UiDumpTest, TheCommandLineAsksForDumpsAtGameTimes) {
    std::string err;
    auto cl = CommandLine::parse({"race", "--mode", "1", "--level", "3", "--size", "2340x1080", "--ui-dump", "a.jsonl",
                                  "--at", "8", "--ui-dump", "b.jsonl"},
                                 err);
    ASSERT_TRUE(cl) << err;
    EXPECT_EQ(cl->width, 2340);
    EXPECT_EQ(cl->height, 1080);
    ASSERT_EQ(cl->uiDumps.size(), 2u);
    EXPECT_EQ(cl->uiDumps[0].file, "a.jsonl");
    EXPECT_DOUBLE_EQ(cl->uiDumps[0].at, 8.0);
    EXPECT_DOUBLE_EQ(cl->uiDumps[1].at, 0.0);
    // The first list spells out its type so that the compiler can deduce it for the bare lists
    // after it. Only the presence of a message is checked here, not its wording.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--at", "3"}, {"--ui-dump", "x", "--at", "soon"},
                                         {"--size", "huge"}, {"--size", "10x10"}}) {
        err.clear();
        EXPECT_FALSE(CommandLine::parse(bad, err)) << bad[0];
        EXPECT_FALSE(err.empty());
    }
}

// A headless race dumps its HUD at 8 s on a phone-shaped screen: every widget on screen, the place text
// as the player reads it, the pause button pressable.
TEST_F(UiDumpTest, ARaceDumpsEveryShownWidgetAtTheAskedTime) {
    std::string err;
    auto path = (dir / "hud.jsonl").string();
    // Three dumps with three fates: one that can be written, one into a folder that does not
    // exist, and one set for a time the race never reaches. The two failures must not keep the
    // first from being written.
    auto cl = CommandLine::parse({"race", "--mode", "1", "--level", "2", "--size", "2340x1080", "--ui-dump", path,
                                  "--at", "8", "--ui-dump", (dir / "nowhere" / "x.jsonl").string(), "--at", "1",
                                  "--ui-dump", (dir / "late.jsonl").string(), "--at", "80000"},
                                 err);
    ASSERT_TRUE(cl) << err;
    eng::Engine engine;
    // The parsed options go only to the schedule. The race is chosen by the runner's own list
    // below, so changing the level in the words above would not change the race.
    UiDumpSchedule dumps(engine, *cl);
    RaceRunner runner(engine, {1, 2, 1, 1, 1, true});
    runner.run([](const std::string&) {});
    std::string problems;
    // False because two of the three dumps failed; problems must name both of them, not just the
    // first.
    EXPECT_FALSE(dumps.finish(problems));
    EXPECT_NE(problems.find("nowhere/x.jsonl"), std::string::npos) << problems;
    EXPECT_NE(problems.find("late.jsonl' was not written: the run ended before 80000 s"), std::string::npos)
        << problems;

    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    int lines = 0;
    bool sawPlace = false, sawPause = false;
    while (std::getline(in, line)) {
        ++lines;
        auto j = nlohmann::json::parse(line);
        // The time is compared with a small margin because a dump falls on a frame, which need not
        // land on 8 s exactly.
        EXPECT_NEAR(j["time"].get<double>(), 8.0, 0.02);
        double x = j["x"], y = j["y"], w = j["width"], h = j["height"];
        // The far edges count too: a widget at x 2300 with width 50 would end at 2350 and fail on
        // this 2340 wide screen.
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 2340 && y + h <= 1080) << line;
        if (j["path"] == "Main Canvas/Race Position") {
            sawPlace = true;
            EXPECT_EQ(j["widget"], "Text");
            EXPECT_TRUE(j["text"].get<std::string>().starts_with("POS : ")) << line;
        }
        if (j["path"] == "Main Canvas/Pause") {
            sawPause = true;
            EXPECT_EQ(j["widget"], "Button");
            EXPECT_TRUE(j["interactable"].get<bool>());
        }
    }
    // The checks in the loop would all pass on an empty file, so the line count and the two flags
    // prove that there was something to check.
    EXPECT_GT(lines, 30);
    EXPECT_TRUE(sawPlace);
    EXPECT_TRUE(sawPause);
}

}  // namespace

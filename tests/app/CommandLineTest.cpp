/*
 * Hands CommandLine::parse lists of words, as a shell would split them after the program's name,
 * and checks both what it reads and what it refuses. A good list gives back an object whose fields
 * hold the choices; a bad one gives back nothing and leaves the reason in the err string passed
 * along. Each test checks good lists first and then walks a table of bad ones, looking for a piece
 * of the expected message. The messages are text a player reads, so rewording one in the parser
 * means changing its row here.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.hpp"

namespace {

// A case passes only if parse gives no result and err holds the expected words, so a refusal for
// some other reason still fails the test.
TEST(CommandLineTest, ReadsOptionsAndRefusesNonsense) {
    std::string err;
    auto cl = CommandLine::parse({"demo", "--headless", "--seed", "42", "--seconds", "2.5"}, err);
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->command, CommandLine::Command::Demo);
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->seed, 42u);
    EXPECT_DOUBLE_EQ(cl->seconds, 2.5);
    // The word after an option is its value even when it starts with a dash: "--seconds -1" is
    // refused as a number out of range, not as an option "-1". A list that ends right after
    // "--seed" gets a message of its own, apart from the one for a value that is no number.
    struct { std::vector<std::string> args; const char* error; } bad[] = {
        {{"--seed", "x"}, "--seed takes a whole number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seconds", "-1"}, "--seconds takes a positive number"},
        {{"fly"}, "unknown command 'fly'"},
        {{"--turbo"}, "unknown option '--turbo'"},
    };
    for (auto& b : bad) {
        // The same string serves all the cases, so it is emptied first; otherwise a message left
        // by the case before could satisfy the search below.
        err.clear();
        EXPECT_FALSE(CommandLine::parse(b.args, err));
        EXPECT_NE(err.find(b.error), std::string::npos) << err;
    }
    // Asking for help counts as a successful parse with a command of its own, not as a refusal
    // with a message.
    EXPECT_EQ(CommandLine::parse({"--help"}, err)->command, CommandLine::Command::Help);
}

// The replay file is a bare word after the command, while the files to write are named by options.
// The same --chart option works for both commands.
TEST(CommandLineTest, ReplaysAndChartsNameTheirFiles) {
    std::string err;
    auto race = CommandLine::parse({"race", "--mode", "1", "--level", "2", "--record", "r.replay", "--chart", "c.svg"}, err);
    ASSERT_TRUE(race) << err;
    EXPECT_EQ(race->record, "r.replay");
    EXPECT_EQ(race->chart, "c.svg");
    auto replay = CommandLine::parse({"replay", "r.replay", "--headless", "--json", "--chart", "c.svg"}, err);
    ASSERT_TRUE(replay) << err;
    EXPECT_EQ(replay->command, CommandLine::Command::Replay);
    EXPECT_EQ(replay->replayFile, "r.replay");
    EXPECT_EQ(replay->chart, "c.svg");
    EXPECT_EQ(CommandLine::parse({"replay", "r.replay", "--camera", "orbit"}, err)->camera, "orbit");
    EXPECT_EQ(CommandLine::parse({"race", "--mode", "1", "--level", "1", "--camera", "follow"}, err)->camera, "follow");
    // An option is judged together with its command: --record is refused for a replay, --chart for
    // a demo and --camera for a scripted play, though each is valid elsewhere. In "replay
    // --headless" the option is not taken for the missing file name.
    struct { std::vector<std::string> args; const char* error; } bad[] = {
        {{"replay"}, "replay needs the replay file"},
        {{"replay", "--headless"}, "replay needs the replay file"},
        {{"replay", "r.replay", "--record", "x"}, "--record goes with race"},
        {{"demo", "--chart", "c.svg"}, "--chart goes with race or replay"},
        {{"race", "--mode", "1", "--level", "1", "--record"}, "--record needs a value"},
        {{"race", "--mode", "1", "--level", "1", "--camera", "drone"}, "--camera takes follow or orbit, not \"drone\""},
        {{"play", "--script", "s.play", "--camera", "orbit"}, "--camera goes with race or replay"},
    };
    for (auto& b : bad) {
        err.clear();
        EXPECT_FALSE(CommandLine::parse(b.args, err));
        EXPECT_NE(err.find(b.error), std::string::npos) << err;
    }
}

TEST(CommandLineTest, RaceChoicesAndTheirRanges) {
    std::string err;
    // The highest mode, level and bike are used here, so a limit set one too low would show up as
    // a refusal.
    auto cl = CommandLine::parse({"race", "--mode", "2", "--level", "16", "--bike", "10", "--rider", "7",
                                  "--seed", "9", "--headless", "--autopilot", "--skill", "0.5", "--json", "--log"},
                                 err);
    ASSERT_TRUE(cl) << err;
    EXPECT_EQ(cl->command, CommandLine::Command::Race);
    EXPECT_EQ(cl->mode, 2);
    EXPECT_EQ(cl->level, 16);
    EXPECT_EQ(cl->bike, 10);
    EXPECT_EQ(cl->rider, 7);
    EXPECT_TRUE(cl->autopilot && cl->json && cl->headless && cl->log);
    // 0.5 has an exact binary form, so plain equality is enough for this float.
    EXPECT_EQ(cl->skill, 0.5f);
    cl = CommandLine::parse({"race", "--mode", "1", "--level", "1"}, err);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->log);
    EXPECT_EQ(cl->bike, 1);
    EXPECT_EQ(cl->rider, 1);
    EXPECT_FALSE(cl->autopilot);
    // The skill must be able to be absent, since 0 is itself a valid skill and could not stand for
    // "not given".
    EXPECT_FALSE(cl->skill) << "the autopilot's skill comes from the data unless given";
    // The whole numbers are tried just past their ends: mode 3 of 2, level 0 and level 17 of 16,
    // bike 11 of 10. "nan" has its own row because it compares false with both 0 and 1, so a check
    // that only asks "below 0 or above 1" would let it in. Leaving out either the mode or the
    // level gives the same message, which names both.
    struct { std::vector<std::string> args; const char* error; } bad[] = {
        {{"race", "--mode", "3", "--level", "1"}, "--mode takes a whole number from 1 to 2, not '3'"},
        {{"race", "--mode", "1", "--level", "17"}, "--level takes a whole number from 1 to 16, not '17'"},
        {{"race", "--mode", "1", "--level", "0"}, "--level takes a whole number from 1 to 16"},
        {{"race", "--mode", "1", "--level", "2", "--bike", "11"}, "--bike takes a whole number from 1 to 10"},
        {{"race", "--mode", "1", "--level", "2", "--rider", "x"}, "--rider takes a whole number from 1 to 10, not 'x'"},
        {{"race", "--mode", "1", "--level", "2", "--skill", "1.5"}, "--skill takes a number from 0 to 1, not '1.5'"},
        {{"race", "--mode", "1", "--level", "2", "--skill", "-0.1"}, "--skill takes a number from 0 to 1"},
        {{"race", "--mode", "1", "--level", "2", "--skill", "nan"}, "--skill takes a number from 0 to 1"},
        {{"race", "--mode", "1", "--level", "2", "--skill"}, "--skill needs a value"},
        {{"race", "--level", "2"}, "race needs --mode M and --level L"},
        {{"race", "--mode", "1"}, "race needs --mode M and --level L"},
    };
    for (auto& b : bad) {
        err.clear();
        EXPECT_FALSE(CommandLine::parse(b.args, err));
        EXPECT_NE(err.find(b.error), std::string::npos) << err;
    }
}

}  // namespace

namespace {

TEST(CommandLineTest, WindowOptions) {
    std::string err;
    // An --at belongs to the --screenshot before it, so the order of the words matters. Here a.png
    // collects 3 and 8.5 and b.png collects nothing, which makes the three entries checked below.
    auto cl = CommandLine::parse({"race", "--mode", "1", "--level", "8", "--size", "1024x600", "--fullscreen",
                                  "--screenshot", "a.png", "--at", "3", "--at", "8.5", "--screenshot", "b.png",
                                  "--quit-after", "9", "--profile-frames", "300", "--fixed-step", "--render-scale", "60"},
                                 err);
    ASSERT_TRUE(cl) << err;
    EXPECT_EQ(cl->width, 1024);
    EXPECT_EQ(cl->height, 600);
    EXPECT_TRUE(cl->fullscreen && cl->fixedStep);
    ASSERT_EQ(cl->screenshots.size(), 3u);
    // Several times for one file put the time in each name; a file without --at is the first frame.
    EXPECT_EQ(cl->screenshots[0].file, "a-3s.png");
    EXPECT_EQ(cl->screenshots[1].file, "a-8.5s.png");
    EXPECT_DOUBLE_EQ(cl->screenshots[1].at, 8.5);
    EXPECT_EQ(cl->screenshots[2].file, "b.png");
    EXPECT_DOUBLE_EQ(cl->screenshots[2].at, 0);
    EXPECT_DOUBLE_EQ(cl->quitAfter, 9);
    EXPECT_EQ(cl->profileFrames, 300);
    EXPECT_EQ(cl->renderScale, 60);
    // "100x100" is well formed and fails only on the smallest size, while "big" fails on its form.
    // An --at with no file before it has nothing to belong to. Zero is refused for --quit-after,
    // although a screenshot without a time is stored at 0. A render scale of "0.5" is refused
    // because the option counts whole percents, not a fraction.
    struct { std::vector<std::string> args; const char* error; } bad[] = {
        {{"--size", "big"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "100x100"}, "at least 320x200"},
        {{"--at", "3"}, "--screenshot FILE"},
        {{"--screenshot", "a.png", "--at", "-1"}, "--at takes a positive number"},
        {{"--quit-after", "0"}, "--quit-after takes a positive number"},
        {{"--profile-frames", "0"}, "--profile-frames takes a whole number"},
        {{"--render-scale", "20"}, "--render-scale takes a whole percent from 25 to 100"},
        {{"--render-scale", "101"}, "--render-scale takes a whole percent"},
        {{"--render-scale", "0.5"}, "--render-scale takes a whole percent"},
    };
    for (auto& b : bad) {
        err.clear();
        EXPECT_FALSE(CommandLine::parse(b.args, err));
        EXPECT_NE(err.find(b.error), std::string::npos) << err;
    }
}

}  // namespace

/*
 * Checks how PlayScript turns a text of one step per line into a list of typed steps, and how it
 * reports a mistake. Depending on its kind, a step carries its details in target, value or
 * seconds, along with the line it came from. A single bad line makes parse refuse the whole
 * script, with a message that starts with the script's name and line.
 */
#include <gtest/gtest.h>

#include "app/PlayScript.hpp"

namespace {

TEST(PlayScriptTest, ReadsEveryStep) {
    std::string error;
    auto s = PlayScript::parse("# a comment\n\npress Purchase Panel/OK\ntap 640 360\nwait 1.5\n"
                               "wait-scene GamePlay 20\nrace won\nkey back\nclock +25h\n"
                               "expect text Price = \"10,000 \"\nexpect stored playerName = Me\n"
                               "expect bike 2\nexpect quit\n",
                               "flow.play", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->steps.size(), 11u);
    using K = PlayStep::Kind;
    EXPECT_EQ(s->steps[0].kind, K::Press);
    EXPECT_EQ(s->steps[0].target, "Purchase Panel/OK");
    EXPECT_EQ(s->steps[0].line, 3);
    EXPECT_EQ(s->steps[1].kind, K::Tap);
    EXPECT_EQ(s->steps[3].seconds, 20);
    EXPECT_EQ(s->steps[4].value, "won");
    EXPECT_EQ(s->steps[6].seconds, 25 * 3600);
    EXPECT_EQ(s->steps[7].value, "10,000 ") << "quotes keep the blanks";
    EXPECT_EQ(s->steps[8].target, "playerName");
    EXPECT_EQ(s->steps[8].value, "Me");
}

TEST(PlayScriptTest, AMistakeStopsWithItsLineAndWhatWasExpected) {
    // The two failures around "=" differ: "expect text Price" has no sign at all, while "expect
    // stored = 3" has one but no key before it. "clock 25" is refused for want of the form "+25h".
    const std::pair<const char*, const char*> cases[] = {
        {"jump Play", "x.play:2: unknown step \"jump\"; expected one of press"},
        {"press", "x.play:2: press needs a button name or path"},
        {"wait soon", "x.play:2: wait needs a number of game seconds"},
        {"wait -1", "x.play:2: wait needs a number of game seconds"},
        {"wait-scene", "x.play:2: wait-scene needs a scene name"},
        {"wait-scene GamePlay later", "x.play:2: wait-scene takes a scene name and at most a number of seconds"},
        {"race fast", "x.play:2: race takes nothing, \"won\" or \"lost\""},
        {"key home", "x.play:2: key knows only \"back\""},
        {"clock 25", "x.play:2: clock needs a number of hours to move on"},
        {"tap 640", "x.play:2: tap needs a screen point"},
        {"expect colour Title = red", "x.play:2: expect needs one of scene, shown, hidden, text, stored, bike, advert, quit"},
        {"expect text Price", "x.play:2: expect text needs \"NAME-OR-PATH = VALUE\""},
        {"expect stored = 3", "x.play:2: expect stored needs \"KEY = VALUE\""},
        {"expect bike 11", "x.play:2: expect bike needs a bike number from 1 to 10"},
        {"expect quit now", "x.play:2: expect quit takes nothing after it"},
    };
    for (auto [line, message] : cases) {
        std::string error;
        auto s = PlayScript::parse(std::string("wait 1\n") + line + "\nwait 1\n", "x.play", error);
        EXPECT_FALSE(s) << line;
        // rfind with position 0 matches only at the start, so the message must begin as the table
        // says but may go on, as the list of known steps does.
        EXPECT_EQ(error.rfind(message, 0), 0u) << line << " -> " << error;
    }
}

// With no text read there is no line to blame, so the message carries the path alone.
TEST(PlayScriptTest, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(PlayScript::load("/nonexistent/flow.play", error));
    EXPECT_EQ(error, "/nonexistent/flow.play: cannot read the script");
}

}  // namespace

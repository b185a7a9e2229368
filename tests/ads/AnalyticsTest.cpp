/*
 * Checks what the Analytics calls leave in the analytics log. A test makes its calls, reads the
 * events back through the fixture and compares them in order with a list of short texts, so one
 * comparison covers kind, fields and sequence. The level calls also depend on the global
 * GameConstants::activeMode, which the tests set before logging. The test of the minute buckets
 * needs neither log nor fixture, as it looks only at a returned name.
 */
#include <gtest/gtest.h>

#include "AdsFixture.hpp"
#include "ads/Analytics.hpp"

using namespace eng;
using nlohmann::json;

namespace {

struct AnalyticsTest : AdsFixture {
    // This override hides the base version, so the base has to be called by hand. Analytics is
    // then started before the test body runs, which puts the session start ahead of the events a
    // test causes.
    void SetUp() override {
        AdsFixture::SetUp();
        Analytics::initialize(true);
    }
    /// Every event after the session start, as one short text each.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        // Events of other kinds match none of the branches and add nothing, so expected lists
        // begin with the first call a test makes.
        for (auto& e : analytics()) {
            if (e["kind"] == "design") out.push_back("design " + e["id"].get<std::string>());
            if (e["kind"] == "progression")
                out.push_back("progression " + e["status"].get<std::string>() + " " + e["progression01"].get<std::string>() +
                              " " + e["progression02"].get<std::string>() + " " + std::to_string(e["score"].get<int>()));
            if (e["kind"] == "ad")
                out.push_back("ad " + e["action"].get<std::string>() + " " + e["adType"].get<std::string>() + " " +
                              e["adSdkName"].get<std::string>() + " " + e["adPlacement"].get<std::string>());
            if (e["kind"] == "session_end") out.push_back("end");
        }
        return out;
    }
};

using V = std::vector<std::string>;

TEST_F(AnalyticsTest, LevelLostRestartedAndWonOnTheMuddyTrack) {
    GameConstants::activeMode = 1;
    Analytics::LogLevelStart(1);
    Analytics::LogLevelFail(1);
    Analytics::LogLevelStart(1);
    Analytics::LogLevelComplete(1);
    // Each level call leaves two events, the progression first and the design event after it, so
    // four calls give eight texts.
    EXPECT_EQ(sent(), (V{"progression Start LevelStart LevelNO 1", "design LevelStart:MuddyTrack:LevelNO:1",
                         "progression Fail LevelFail LevelNO 1", "design LevelFail:MuddyTrack:LevelNO:1",
                         "progression Start LevelStart LevelNO 1", "design LevelStart:MuddyTrack:LevelNO:1",
                         "progression Complete LevelComplete LevelNO 1",
                         "design LevelComplete:MuddyTrack:LevelNO:1"}));
}

// Modes 1 and 2 have a track name. Modes 0 and 3 fall to DefaultError, which also drops the
// LevelNO part: level 4 in mode 3 gives "LevelStart:DefaultError:4".
TEST_F(AnalyticsTest, TrackNameFollowsTheMode) {
    struct Case {
        int mode;
        void (*log)(int);
        int level;
        const char* id;
    };
    const Case cases[] = {
        {2, &Analytics::LogLevelStart, 3, "LevelStart:SnowTrack:LevelNO:3"},
        {2, &Analytics::LogLevelComplete, 12, "LevelComplete:SnowTrack:LevelNO:12"},
        {1, &Analytics::LogLevelFail, 16, "LevelFail:MuddyTrack:LevelNO:16"},
        {3, &Analytics::LogLevelStart, 4, "LevelStart:DefaultError:4"},
        {0, &Analytics::LogLevelFail, 2, "LevelFail:DefaultError:2"},
    };
    V expected;
    for (const Case& c : cases) {
        // The mode has to be set before the call: the log is read after the loop, yet each id
        // carries the track of its own row.
        GameConstants::activeMode = c.mode;
        c.log(c.level);
        expected.push_back(std::string("design ") + c.id);
    }
    V designs;
    // The same calls also log progression events, which are left out here because they hold no
    // track name.
    for (auto& s : sent())
        if (s.starts_with("design")) designs.push_back(s);
    EXPECT_EQ(designs, expected);
}

// Whole floats lose their decimal point, so 1.0f ends the id as "1", while 2.5f stays "2.5". A
// screen event carries no value.
TEST_F(AnalyticsTest, DesignIdsWriteValuesAsShortNumbers) {
    Analytics::LogEvent("RewardedVideo", "doubleCoin", 1);
    Analytics::LogEvent("LevelStart", "MuddyTrack:LevelNO", 12);
    Analytics::LogEvent("GamePlay", "MinutesPlayed:GreaterThanTwo", 1.0f);
    Analytics::LogEvent("Odd", "half", 2.5f);
    Analytics::LogScreen("MainMenu");
    EXPECT_EQ(sent(), (V{"design RewardedVideo:doubleCoin:1", "design LevelStart:MuddyTrack:LevelNO:12",
                         "design GamePlay:MinutesPlayed:GreaterThanTwo:1", "design Odd:half:2.5",
                         "design screenName:MainMenu"}));
}

// The first argument comes back as adSdkName and the second, a number, as the text in adPlacement.
TEST_F(AnalyticsTest, RewardedVideoOutcomesAreAdEvents) {
    Analytics::rewardGivenToUser("RewardedVideo:doubleCoin", 5);
    Analytics::rewardedVideoFailed("RewardedVideo:SkipLevel", 4);
    Analytics::GameOver();
    EXPECT_EQ(sent(), (V{"ad RewardReceived RewardedVideo RewardedVideo:doubleCoin 5",
                         "ad FailedShow RewardedVideo RewardedVideo:SkipLevel 4", "end"}));
}

// A bucket's lower bound belongs to the bucket below: 5.0 is still GreaterThanFour and 5.01 is
// GreaterThanFive. Zero minutes gives an empty name, and the last bucket has no upper end in the
// table.
TEST(AnalyticsMinutes, BucketsAreStrict) {
    struct Case {
        float minutes;
        const char* name;
    };
    const Case cases[] = {
        {0.0f, ""},
        {0.5f, "MinutesPlayed:GreaterThanZero"},
        {1.0f, "MinutesPlayed:GreaterThanZero"},
        {2.5f, "MinutesPlayed:GreaterThanTwo"},
        {4.0f, "MinutesPlayed:GreaterThanThree"},
        {5.0f, "MinutesPlayed:GreaterThanFour"},
        {5.01f, "MinutesPlayed:GreaterThanFive"},
        {90.0f, "MinutesPlayed:GreaterThanFive"},
    };
    for (const Case& c : cases) EXPECT_EQ(Analytics::minutesPlayedEvent(c.minutes), c.name) << c.minutes;
}

}  // namespace

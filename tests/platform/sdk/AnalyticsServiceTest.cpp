/*
 * Checks the analytics log from the writer's side and the reader's: AnalyticsService appends
 * events to a file as lines of JSON, and AnalyticsLog::read turns that file back into events, a
 * count of damaged lines and a flag for an unfinished last line. Initialize has to come before
 * events are sent, and it writes a session_start line of its own, so indexes and counts below are
 * shifted by one. The harder cases kill a writing process, leave a torn line, or block the file's
 * path.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "SdkFixture.hpp"
#include "platform/sdk/AnalyticsLog.hpp"
#include "platform/sdk/AnalyticsService.hpp"

using namespace eng;
using nlohmann::json;

namespace {

struct AnalyticsServiceTest : SdkFixture {
    AnalyticsLog::Contents contents() { return AnalyticsLog::read(AnalyticsService::file()); }
};

}  // namespace

TEST_F(AnalyticsServiceTest, EachEventIsOneLineWithTimeKindAndFields) {
    AnalyticsService::NewDesignEvent("early");  // before the start-up: dropped, with a warning
    AnalyticsService::Configure("key-1", "0.1.0");
    AnalyticsService::Initialize();
    advance(2);
    AnalyticsService::NewDesignEvent("LevelStart:MuddyTrack:LevelNO:3");
    AnalyticsService::NewProgressionEvent(ProgressionStatus::Fail, "LevelFail", "LevelNO", 3);
    AnalyticsService::NewAdEvent(AdAction::FailedShow, AdType::RewardedVideo, "RewardedVideo:SkipLevel", "3");
    AnalyticsService::NewDesignEvent("bad \xff text");
    AnalyticsService::EndSession();

    auto c = contents();
    EXPECT_EQ(c.damaged, 0u);
    EXPECT_FALSE(c.unfinishedTail);
    // Six are session_start, the four events sent after it and session_end; "early" is not among
    // them.
    ASSERT_EQ(c.events.size(), 6u);
    EXPECT_TRUE(Debug::contains("event before the service started"));
    EXPECT_EQ(c.events[0]["kind"], "session_start");
    EXPECT_EQ(c.events[0]["gameKey"], "key-1");
    auto& design = c.events[1];
    EXPECT_EQ(design["kind"], "design");
    EXPECT_EQ(design["id"], "LevelStart:MuddyTrack:LevelNO:3");
    EXPECT_NEAR(design["t"].get<double>(), 2.0, 0.06);
    EXPECT_TRUE(design["wall"].is_number_integer());
    // Compares the whole object, so an extra or missing field fails too. The two times are copied
    // from the event itself because they vary between runs.
    EXPECT_EQ(c.events[2], (json{{"t", c.events[2]["t"]}, {"wall", c.events[2]["wall"]}, {"kind", "progression"},
                                 {"status", "Fail"}, {"progression01", "LevelFail"}, {"progression02", "LevelNO"},
                                 {"score", 3}}));
    EXPECT_EQ(c.events[3]["action"], "FailedShow");
    EXPECT_EQ(c.events[3]["adType"], "RewardedVideo");
    EXPECT_EQ(c.events[3]["adSdkName"], "RewardedVideo:SkipLevel");
    EXPECT_EQ(c.events[3]["adPlacement"], "3");
    // The byte FF cannot occur in UTF-8; EF BF BD is the encoding of the replacement character
    // U+FFFD.
    EXPECT_EQ(c.events[4]["id"], "bad \xEF\xBF\xBD text") << "bad bytes are replaced, not thrown";
    EXPECT_EQ(c.events[5]["kind"], "session_end");
}

TEST_F(AnalyticsServiceTest, TenThousandEventsAreTenThousandLines) {
    AnalyticsService::Initialize();
    for (int i = 0; i < 10000; ++i) AnalyticsService::NewDesignEvent("e:" + std::to_string(i));
    auto c = contents();
    EXPECT_EQ(c.damaged, 0u);
    EXPECT_FALSE(c.unfinishedTail);
    // The 10,000 design events plus session_start.
    ASSERT_EQ(c.events.size(), 10001u);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(c.events[i + 1]["id"], "e:" + std::to_string(i));
}

// The game can die at any moment; nothing it sent may be lost or left half-written.
TEST_F(AnalyticsServiceTest, KilledWriterLeavesOnlyWholeLines) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        AnalyticsService::Initialize();
        for (int i = 0; i < 1000000; ++i) {
            // The padding runs from 0 to 49 characters, so line lengths vary and the kill can land
            // at different points of a line.
            AnalyticsService::NewDesignEvent("MinutesPlayed:" + std::string(i % 50, 'x') + ":" + std::to_string(i));
            // Signals the parent once event 2000 has been sent, while many more are still to come.
            // The odd cast silences the warning about an unused result.
            if (i == 2000) (void)!write(ready[1], "r", 1);
        }
        _exit(0);
    }
    // With the parent's write end closed, the read below returns 0 if the child dies early,
    // instead of waiting forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed; write more events";

    auto c = contents();
    EXPECT_EQ(c.damaged, 0u);
    // Events 0 to 2000 are 2001 lines, and session_start makes 2002, the least the file may hold.
    ASSERT_GT(c.events.size(), 2001u) << "every event sent before the signal is in the file";
    for (std::size_t i = 1; i < c.events.size(); ++i)
        ASSERT_TRUE(c.events[i]["id"].get<std::string>().ends_with(":" + std::to_string(i - 1)));

    // The next run appends cleanly after whatever the kill left.
    AnalyticsService::Initialize();
    AnalyticsService::NewDesignEvent("after");
    auto again = contents();
    EXPECT_EQ(again.damaged, 0u);
    EXPECT_EQ(again.events.back()["id"], "after");
}

TEST_F(AnalyticsServiceTest, UnfinishedLineIsSkippedAndClosedOff) {
    // One whole line, then one that stops inside a value and has no newline, as after a crash
    // during a write.
    std::ofstream(AnalyticsService::file(), std::ios::binary) << "{\"kind\":\"design\",\"id\":\"a\"}\n{\"kind\":\"des";
    auto before = contents();
    EXPECT_EQ(before.events.size(), 1u);
    EXPECT_TRUE(before.unfinishedTail);
    AnalyticsService::Initialize();
    AnalyticsService::NewDesignEvent("b");
    auto after = contents();
    EXPECT_EQ(after.damaged, 1u) << "the torn line is ended and read as one damaged line";
    // The events are "a", session_start and "b". The torn line counts as damaged and not as an
    // event.
    ASSERT_EQ(after.events.size(), 3u);
    EXPECT_EQ(after.events.back()["id"], "b");
    EXPECT_FALSE(after.unfinishedTail);
}

TEST_F(AnalyticsServiceTest, UnwritableFileLogsOneErrorAndPlaysOn) {
    std::filesystem::create_directories(AnalyticsService::file());  // a folder where the file should be
    AnalyticsService::Initialize();
    for (int i = 0; i < 5; ++i) AnalyticsService::NewDesignEvent("lost");
    AnalyticsService::EndSession();
    // The start, five events and the end of the session all meet the same blocked path, yet one
    // error is logged and the service still counts as started.
    EXPECT_EQ(Debug::count("analytics: can't open"), 1u);
    EXPECT_TRUE(Debug::contains("analytics.ndjson"));
    EXPECT_TRUE(AnalyticsService::isInitialized());
}

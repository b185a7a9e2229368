/*
 * Feeds display time to the playback pace and counts the recorded frames it releases, over steady
 * pictures, pauses, speed changes, stalls and the end of the recording.
 */
#include <gtest/gtest.h>

#include <vector>

#include "replay/ReplayPace.hpp"

namespace {

TEST(ReplayPaceTest, EachSpeedStepsTheRecordedFramesAtItsRate) {
    const std::vector<double> frames(100000, 1.0 / 60);
    struct Case {
        double speed;
        std::size_t framesInASecond;
    };
    for (Case c : {Case{0.5, 30}, Case{1, 60}, Case{2, 120}, Case{4, 240}}) {
        SCOPED_TRACE(c.speed);
        ReplayPace pace;
        pace.speed = c.speed;
        std::size_t played = 0;
        // Each call gets only the frames not yet played. At half speed a picture is worth half a
        // frame, so the pace must carry the rest over to reach 30 in 60 pictures.
        for (int picture = 0; picture < 60; ++picture) played += pace.framesFor(1.0 / 60, std::span(frames).subspan(played));
        EXPECT_NEAR(double(played), double(c.framesInASecond), 1.0);
    }
}

TEST(ReplayPaceTest, PauseHoldsAndSpeedsStepThroughTheList) {
    const std::vector<double> frames(1000, 1.0 / 60);
    ReplayPace pace;
    pace.togglePause();
    EXPECT_EQ(pace.framesFor(1.0, frames), 0u);
    pace.togglePause();
    // A tenth of a second is six frames; the second spent paused is not made up.
    EXPECT_EQ(pace.framesFor(0.1, frames), 6u);
    pace.faster();
    pace.faster();
    EXPECT_EQ(pace.speed, 4);
    pace.faster();
    EXPECT_EQ(pace.speed, 4) << "stays at the top";
    // Three steps lead from 4 to 0.5, and the other two must change nothing.
    for (int i = 0; i < 5; ++i) pace.slower();
    EXPECT_EQ(pace.speed, 0.5);
    // A long stall plays a bounded burst, and the end of the recording stops it.
    pace.speed = 4;
    EXPECT_EQ(pace.framesFor(30.0, frames), ReplayPace::kMostPerPicture);
    EXPECT_EQ(pace.framesFor(1.0, std::span(frames).first(3)), 3u);
    EXPECT_EQ(pace.framesFor(1.0, {}), 0u);
}

}  // namespace

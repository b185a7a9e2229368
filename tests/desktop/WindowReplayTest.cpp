/*
 * Records a race without a window, then plays that recording back in a window at speed 4 and
 * compares the race time covered with the pictures shown. The two runs use separate engines, with
 * fresh() between them. In the second run the window supplies real time and shows pictures, while
 * ReplayPace decides how many recorded frames go into each.
 */
#include "DesktopFixture.hpp"
#include "replay/ReplayPace.hpp"

// A replay watched in the window at 4x steps about four whole recorded frames per picture, and so covers
// four times the race in the same pictures as at 1x.
TEST_F(DesktopTest, AReplayWatchedAtFourTimesStepsFourRecordedFramesAPicture) {
    std::optional<ReplayFile> recording;
    {
        // This engine lives only in the inner block, so it is destroyed before fresh() runs and
        // the playback engine is built; the recording is kept outside.
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner::Options ro{1, 1, 1, 1, 1, true};
        ro.record = true;
        RaceRunner runner(engine, ro);
        recording = runner.run([](const std::string&) {}).replay;
    }
    ASSERT_TRUE(recording && recording->frames.size() > 600);
    fresh();

    eng::Engine engine;
    eng::SdkRuntime::get().configure(eng::SdkSettings::load());
    DesktopRunner::Options o;
    o.fixedStep = true;
    o.quitAfter = 8;
    o.width = 320;
    o.height = 180;
    DesktopRunner window(engine, o);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    long pictures = 0;
    window.afterFrame = [&pictures](long) { ++pictures; };
    ReplayPace pace;
    pace.speed = 4;
    RaceRunner::Options ro{recording->mode, recording->level, recording->bike, recording->rider, recording->seed, false};
    // Playback holds a pointer into the optional, so the recording must outlive the runner.
    ro.playback = &*recording;
    ro.pace = [&window](double& dt) { return window.pace(dt); };
    ro.shown = [&window] { window.shown(); };
    ro.playbackPace = [&pace](double real, std::span<const double> upcoming) { return pace.framesFor(real, upcoming); };
    ro.redraw = [&window] { window.desktop().redraw(); };
    RaceRunner runner(engine, ro);
    RaceRunner::Result r = runner.run([](const std::string&) {});
    ASSERT_GT(pictures, 0);
    // Race seconds times 60 gives recorded frames: 32 s in 480 pictures would be 1920 / 480 = 4.
    // Playback at 1x would give about 1, far outside the tolerance of 0.5.
    const double framesPerPicture = r.simulatedSeconds * 60 / pictures;
    EXPECT_NEAR(framesPerPicture, 4.0, 0.5) << r.simulatedSeconds << " s in " << pictures << " pictures";
}

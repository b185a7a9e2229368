#include <bit>
#include <random>
#include <set>

#include "DesktopFixture.hpp"
#include "app/HeadlessRunner.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/UiDriver.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "replay/RaceRecording.hpp"
#include "replay/ReplayLibrary.hpp"
#include "scenes/GameScenes.hpp"

namespace {

// The game in a window whose frames take as long as a player's machine makes them: a seeded clock gives
// each frame between 1/144 and 1/30 s, now and then a stall. Pictures are not drawn (drawing only reads the
// game), so a whole race takes a test's time.
class WindowRecording : public DesktopTest {
protected:
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<DesktopRunner> window;
    std::mt19937 jitter{20270101};
    std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);

    void SetUp() override {
        DesktopTest::SetUp();
        RaceRecording::keepFinished = true;
        RaceRecording::seed = 5;
        engine = std::make_unique<eng::Engine>();
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        GameScenes::registerAll(*engine);
        eng::Application::runStartHooks();
        DesktopRunner::Options o;
        o.width = 160;
        o.height = 90;
        o.now = [this] {
            std::uniform_real_distribution<double> frame(1.0 / 144, 1.0 / 30);
            double s = std::uniform_int_distribution<int>(0, 199)(jitter) == 0 ? 0.25 : frame(jitter);
            clock += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
            return clock;
        };
        window = std::make_unique<DesktopRunner>(*engine, o);
        std::string error;
        ASSERT_TRUE(window->open(error)) << error;
        engine->setRenderHook({});
        eng::PlayerPrefs::SetString(GameConstants::playerName, "Me");
    }
    void TearDown() override {
        window.reset();
        engine.reset();
        RaceRecording::keepFinished = false;
        DesktopTest::TearDown();
    }

    /// Level 1 of the muddy mode entered as the menus enter it, some odd time after the game started.
    void enterRace() {
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 1;
        engine->requestScene("GamePlay");
        window->drive(0.05);
    }
    GamePlayManager* race() { return eng::Object::FindObjectOfType<GamePlayManager>(); }
    void ride() {
        auto* pilot = eng::Object::FindObjectOfType<Autopilot>();
        ASSERT_TRUE(pilot);
        pilot->setEnabled(true);
    }
    /// Frames until `done` or `seconds` of the window's time.
    void driveUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds && !done(); t += 0.5) window->drive(0.5);
    }
    std::vector<ReplayFile> kept() const {
        std::vector<ReplayFile> out;
        for (const auto& file : ReplayLibrary(dir).recent()) {
            auto d = ReplayFile::load(file);
            if (auto* e = std::get_if<ReplayFile::Error>(&d)) ADD_FAILURE() << file << ": " << e->reason;
            else out.push_back(std::get<ReplayFile>(d));
        }
        return out;
    }
    /// A kept race played back headless in an engine of its own, as `mudsnow replay --headless` plays it.
    static RaceRunner::Result playHeadless(const ReplayFile& f) {
        fresh();
        eng::Engine e;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner::Options o{f.mode, f.level, f.bike, f.rider, f.seed, false};
        o.playerName = f.playerName;
        o.playback = &f;
        RaceRunner runner(e, o);
        return runner.run([](const std::string&) {});
    }
    static void expectPlaysBack(const ReplayFile& f) {
        RaceRunner::Result played = playHeadless(f);
        EXPECT_EQ(RaceRunner::differences(f, played), "");
        ASSERT_EQ(played.standings.size(), f.standings.size());
        for (std::size_t i = 0; i < f.standings.size(); ++i) {
            EXPECT_EQ(played.standings[i].time, f.standings[i].time);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(played.standings[i].seconds),
                      std::bit_cast<std::uint32_t>(f.standings[i].seconds));
        }
    }
};

}  // namespace

// A race ridden at varying frame times, entered from the menu some seconds into the game and paused once
// on the way, is kept in the data folder and plays back headless to its standings and times to the bit.
TEST_F(WindowRecording, ARaceAtRealFrameTimesIsKeptAndReplaysHeadlessToTheBit) {
    engine->loadSceneNow("MainMenu");
    window->drive(1.7);
    enterRace();
    ride();
    driveUntil([&] { return eng::Time::timeSinceLevelLoad() > 20; }, 60);
    ASSERT_TRUE(race());
    race()->pauseGame();
    window->drive(0.6);
    race()->resumeGame();
    driveUntil([&] { return !ReplayLibrary(dir).recent().empty(); }, 400);

    std::vector<ReplayFile> races = kept();
    ASSERT_EQ(races.size(), 1u);
    const ReplayFile& f = races[0];
    EXPECT_EQ(f.outcome, ReplayFile::Outcome::Won);
    EXPECT_GT(f.clockStart, 1.7);
    std::set<std::uint64_t> steps;
    for (double dt : f.frames) steps.insert(std::bit_cast<std::uint64_t>(dt));
    EXPECT_GT(steps.size(), 100u) << "the frames were not ridden at varying lengths";
    ASSERT_GE(f.standings.size(), 2u);
    expectPlaysBack(f);
}

// Restarting from the pause panel abandons the race: it is not kept (only races that reached a result are),
// and the race begun in its place is recorded from its own start and replays to its own result. A race
// lost and restarted from the fail panel is kept as lost, and the next one is a recording of its own.
TEST_F(WindowRecording, ARestartEndsTheRecordingAndTheNewRaceHasItsOwn) {
    engine->loadSceneNow("MainMenu");
    window->drive(0.9);
    enterRace();
    ride();
    driveUntil([&] { return eng::Time::timeSinceLevelLoad() > 15; }, 60);
    race()->pauseGame();
    window->drive(0.2);
    ASSERT_TRUE(eng::UiDriver::isShown("Pause Panel")) << "the pause panel is shown";
    ASSERT_TRUE(eng::UiDriver::press("Pause Panel/Restart"));
    window->drive(0.05);
    ASSERT_LT(eng::Time::timeSinceLevelLoad(), 1.0) << "the race started again";
    EXPECT_TRUE(kept().empty()) << "the abandoned race was kept";

    // Lost this time (the race's fail, as a deadly zone gives it), then restarted from the fail panel.
    ride();
    driveUntil([&] { return eng::Time::timeSinceLevelLoad() > 12; }, 60);
    GameConstants::isLevelFail = true;
    driveUntil([&] { return !kept().empty(); }, 5);
    std::vector<ReplayFile> races = kept();
    ASSERT_EQ(races.size(), 1u);
    EXPECT_EQ(races[0].outcome, ReplayFile::Outcome::Lost);
    EXPECT_NEAR(races[0].raceSeconds, 12, 1) << "the lost race is the second one, from its own start";
    ASSERT_TRUE(eng::UiDriver::press("Level Fail Panel/Retry"));
    window->drive(0.05);
    ASSERT_LT(eng::Time::timeSinceLevelLoad(), 1.0);

    ride();
    driveUntil([&] { return kept().size() == 2; }, 400);
    races = kept();
    ASSERT_EQ(races.size(), 2u);
    const ReplayFile& third = races[1];
    EXPECT_EQ(third.outcome, ReplayFile::Outcome::Won);
    EXPECT_NE(third.seed, races[0].seed) << "each race its own seed";
    EXPECT_GT(third.clockStart, races[0].clockStart + 12);
    expectPlaysBack(third);
}

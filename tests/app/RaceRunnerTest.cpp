#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/RaceRunner.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "race/GamePlayManager.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsLog.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "race/LevelTable.hpp"
#include "state/GameConstants.hpp"

namespace {

// Whole headless races with the autopilot, each in a fresh data folder and a fresh engine.
class RaceRunnerTest : public ::testing::Test {
protected:
    eng::PrivateDataDir data{"runner"};
    std::filesystem::path dir = data.path();

    void TearDown() override {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
    }
    RaceRunner::Result race(int mode, int level, std::uint64_t seed, std::vector<std::string>* lines = nullptr,
                            const std::string& camera = "") {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner::Options o{mode, level, 1, 1, seed, true};
        o.camera = camera;
        RaceRunner runner(engine, o);
        return runner.run([&](const std::string& l) {
            if (lines) lines->push_back(l);
        });
    }
    std::vector<std::string> designEvents() const {
        std::vector<std::string> ids;
        for (auto& e : eng::AnalyticsLog::read(eng::AnalyticsService::file()).events)
            if (e.value("kind", "") == "design") ids.push_back(e["id"].get<std::string>());
        return ids;
    }
};

TEST_F(RaceRunnerTest, TheAutopilotWinsTheFirstLevelOfBothModes) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::vector<std::string> lines;
        RaceRunner::Result r = race(mode, 1, 1, &lines);
        ASSERT_TRUE(r.decided);
        EXPECT_TRUE(r.won);
        ASSERT_TRUE(r.place);
        EXPECT_LE(*r.place, 3);
        EXPECT_EQ(r.coinsPaid, 1000);
        EXPECT_EQ(r.unlockedAfter, 2);
        EXPECT_LT(r.simulatedSeconds, 220 + 60);  // decided within the time limit, then at most a minute on
        ASSERT_FALSE(r.standings.empty());
        EXPECT_EQ(r.standings[*r.place - 1].name, "Me");
        EXPECT_EQ(r.opponents.size(), 4u);
        // What a person watching sees: the countdown, progress lines, each finisher.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "go: the countdown is over, the opponents are released"),
                  lines.end());
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) { return l.find("time left") != l.npos; }));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("finish: "); }));
        // The level's start and completion reach analytics with the track's name.
        const std::string track = mode == 1 ? "MuddyTrack" : "SnowTrack";
        auto ids = designEvents();
        EXPECT_NE(std::find(ids.begin(), ids.end(), "LevelStart:" + track + ":LevelNO:1"), ids.end());
        EXPECT_NE(std::find(ids.begin(), ids.end(), "LevelComplete:" + track + ":LevelNO:1"), ids.end());
    }
}

TEST_F(RaceRunnerTest, AnAppStartedAsAPlayerStartsItNamesItsBuildAndReportsBothExitLines) {
    // Nothing here calls the facade's start hook by hand: the race is run as `mudsnow race` runs it.
    RaceRunner::Result r = race(1, 1, 1);
    ASSERT_TRUE(r.won);
    auto events = eng::AnalyticsLog::read(eng::AnalyticsService::file()).events;
    ASSERT_FALSE(events.empty());
    const auto& first = events.front();
    EXPECT_EQ(first.value("kind", ""), "session_start");
    EXPECT_EQ(first.value("gameKey", ""), "mudsnow-trailbike");  // data/settings.json
    EXPECT_EQ(first.value("build", ""), "0.1.0");
    // On quit from the race: the play-time bucket and the race controller's exit line, then the facade's.
    auto ids = designEvents();
    ASSERT_GE(ids.size(), 3u);
    EXPECT_TRUE(ids[ids.size() - 3].starts_with("GamePlay:MinutesPlayed:"));
    EXPECT_EQ(ids[ids.size() - 2], "GameExitted:GamePlay:1");
    EXPECT_EQ(ids[ids.size() - 1], "GameExitted:GamePlay:1");
}

TEST_F(RaceRunnerTest, TheSameSeedGivesTheSameRace) {
    RaceRunner::Result a = race(1, 4, 7), b = race(1, 4, 7);
    ASSERT_TRUE(a.decided && b.decided);
    ASSERT_EQ(a.standings.size(), b.standings.size());
    for (std::size_t i = 0; i < a.standings.size(); ++i) {
        EXPECT_EQ(a.standings[i].name, b.standings[i].name);
        EXPECT_EQ(a.standings[i].time, b.standings[i].time);
    }
    for (std::size_t i = 0; i < a.opponents.size(); ++i) EXPECT_EQ(a.opponents[i].progress, b.opponents[i].progress);
    EXPECT_EQ(a.simulatedSeconds, b.simulatedSeconds);
}

// A spectator camera only looks: the race it watches is the race without it, to the bit.
TEST_F(RaceRunnerTest, ASpectatorCameraChangesNothing) {
    RaceRunner::Result plain = race(1, 3, 5);
    for (const char* camera : {"follow", "orbit"}) {
        RaceRunner::Result watched = race(1, 3, 5, nullptr, camera);
        ASSERT_TRUE(watched.decided) << camera;
        EXPECT_EQ(watched.simulatedSeconds, plain.simulatedSeconds) << camera;
        ASSERT_EQ(watched.standings.size(), plain.standings.size()) << camera;
        for (std::size_t i = 0; i < plain.standings.size(); ++i) {
            EXPECT_EQ(watched.standings[i].name, plain.standings[i].name) << camera;
            EXPECT_EQ(watched.standings[i].seconds, plain.standings[i].seconds) << camera;
        }
    }
}

TEST_F(RaceRunnerTest, EveryRaceOfBothModesRunsToAResultAndTheOpponentsKeepGoing) {
    // The autopilot on bike 1 rides all 32 races. Each must be decided within its time limit, and the
    // opponents must not be left stuck: in nearly every race each car finishes or covers most of the course
    // (a car can still be unlucky in a pile-up, which is why the bar is not all 32).
    int racesWithEveryOpponentGoing = 0;
    std::string stuck;
    for (int mode : {1, 2})
        for (int level = 1; level <= 16; ++level) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            RaceRunner::Result r = race(mode, level, 1);
            ASSERT_TRUE(r.decided);
            EXPECT_LE(r.decidedAt, LevelTable::get().timeLimit(level) + 0.5);
            ASSERT_EQ(r.opponents.size(), 4u);
            bool going = true;
            for (const RaceRunner::Opponent& o : r.opponents) {
                EXPECT_TRUE(o.progress >= 0 && o.progress <= 1) << o.name;
                if (!o.finished && !o.knockedOut && o.progress < 0.8f) {
                    going = false;
                    stuck += " m" + std::to_string(mode) + "l" + std::to_string(level) + ":" + o.name;
                }
            }
            racesWithEveryOpponentGoing += going;
            // The table lists each finisher once, in order, with the time its clock showed.
            for (std::size_t i = 0; i < r.standings.size(); ++i) {
                EXPECT_EQ(r.standings[i].place, static_cast<int>(i) + 1);
                EXPECT_FALSE(r.standings[i].time.empty());
            }
        }
    EXPECT_GE(racesWithEveryOpponentGoing, 29) << "left behind:" << stuck;
}

}  // namespace

// A player who leaves the race in the window (the pause panel's restart, or the menus) ends the run there:
// no result, nothing read from the race that went, and the run says why.
TEST_F(RaceRunnerTest, LeavingTheRaceMidwayEndsTheRunWithoutAResult) {
    for (const char* how : {"restart", "main menu"}) {
        SCOPED_TRACE(how);
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner::Options o{1, 1, 1, 1, 1, true};
        o.quitAfter = false;
        const bool restart = std::string(how) == "restart";
        o.beforeFrame = [restart](long n) {
            if (n != 600) return;
            auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
            ASSERT_TRUE(gpm);
            gpm->pauseGame();
            if (restart) gpm->restartGame();
            else gpm->changeScene();
        };
        std::vector<std::string> lines;
        RaceRunner runner(engine, o);
        RaceRunner::Result r = runner.run([&](const std::string& l) { lines.push_back(l); });
        EXPECT_FALSE(r.decided);
        EXPECT_TRUE(r.standings.empty());
        EXPECT_TRUE(r.opponents.empty());
        EXPECT_LT(r.simulatedSeconds, 1.0) << "the run went on into the next scene";
        EXPECT_EQ(lines.back(), "the race was left before its end");
    }
}

/*
 * Rides whole headless races and feeds hand-built replays to the library, to check that a best run
 * comes back as a ghost, that stored races are chosen and pruned by rule, and that a recorded race
 * replays to the same result. Races go through HeadlessRaces::race, and their results are compared
 * bit for bit by expectSameRace. The library tests skip the engine and use finished(), whose
 * fields are enough for a replay to be offered, stored and loaded. Files in the fixture's data
 * folder carry state from one race to the next, while fresh() resets the state held in memory.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/RaceRunner.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "replay/GhostGap.hpp"
#include "replay/GhostRider.hpp"
#include "replay/HeadlessRaces.hpp"
#include "replay/RaceRecording.hpp"
#include "replay/ReplayLibrary.hpp"
#include "state/GameConstants.hpp"

namespace {

class GhostTest : public HeadlessRaces {
protected:
    GhostTest() : HeadlessRaces("ghost") {}

    // The flag is static, so it is cleared here too: a failed ASSERT leaves a test early and would
    // otherwise leave it on for the next one.
    void TearDown() override {
        RaceRecording::keepFinished = false;
        HeadlessRaces::TearDown();
    }
    // Times and progress are compared as bits, so even the last digit or the sign of a zero counts
    // as a difference. The ASSERT on the sizes guards the indexing below it, but it leaves only
    // this helper, and the calling test goes on. Opponents are compared up to the shorter of the
    // two lists.
    static void expectSameRace(const RaceRunner::Result& a, const RaceRunner::Result& b) {
        EXPECT_EQ(a.won, b.won);
        EXPECT_EQ(a.place, b.place);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.decidedAt), std::bit_cast<std::uint64_t>(b.decidedAt));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.simulatedSeconds), std::bit_cast<std::uint64_t>(b.simulatedSeconds));
        ASSERT_EQ(a.standings.size(), b.standings.size());
        for (std::size_t i = 0; i < a.standings.size(); ++i) {
            EXPECT_EQ(a.standings[i].name, b.standings[i].name);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.standings[i].seconds), std::bit_cast<std::uint32_t>(b.standings[i].seconds));
        }
        for (std::size_t i = 0; i < a.opponents.size() && i < b.opponents.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.opponents[i].progress), std::bit_cast<std::uint32_t>(b.opponents[i].progress));
    }
    // A won race of sixty frames, one second in all, with a two-point ghost. Only the numeric
    // seconds follow the argument; the text "1:40" stays the same. The data fingerprint keeps its
    // default, so a test that wants the ghost back must set it.
    static ReplayFile finished(int mode, int level, float seconds) {
        ReplayFile f;
        f.gameVersion = MUDSNOW_VERSION;
        f.mode = mode;
        f.level = level;
        f.frames.assign(60, 1.0 / 60);
        f.outcome = ReplayFile::Outcome::Won;
        f.place = 1;
        f.standings = {{"Me", "1:40", seconds, true}};
        f.ghost = {{0, 0, 0, 0}, {1, 0, 1, 45}};
        return f;
    }
};

TEST_F(GhostTest, ARaceWithTheGhostOfItsBestRunGivesTheSameResultAndTheGhostRidesAlongside) {
    RaceRunner::Options o = autopilot(1, 1);
    o.record = true;
    RaceRunner::Result best = race(o);
    ASSERT_TRUE(best.replay);
    // Stored before the second race starts, because that race finds its ghost in this folder.
    ASSERT_TRUE(ReplayLibrary(dir).offerBest(*best.replay));
    ASSERT_FALSE(best.replay->checkpointTimes.empty());

    // The same ride again, now with the ghost of the first beside it.
    RaceRunner::Options again = autopilot(1, 1);
    bool ghostSeen = false, ghostTouchesNothing = true;
    float farthest = 0;
    std::vector<double> gaps;
    std::string gapText;
    // Runs before each frame and looks the objects up anew, returning until the ghost, the gap
    // display and the player's bike all exist. It writes to this test's locals, which outlive the
    // race.
    again.beforeFrame = [&](long frame) {
        GhostRider* ghost = eng::Object::FindObjectOfType<GhostRider>();
        GhostGap* gap = eng::Object::FindObjectOfType<GhostGap>();
        GamePlayManager* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
        if (!ghost || !gap || !gpm || !gpm->player) return;
        ghostSeen = true;
        eng::GameObject& g = ghost->gameObject();
        // Once false, this stays false, so a collider or rigidbody seen in a single frame fails
        // the test.
        ghostTouchesNothing = ghostTouchesNothing && !g.GetComponent<eng::Collider>() && !g.GetComponent<eng::Rigidbody>() &&
                              !g.GetComponentInChildren<eng::Collider>();
        // The distance counts only after frame 480 and until the level is complete, so the start
        // and the ride after the finish are left out.
        if (frame > 60 * 8 && !GameConstants::isLevelComplete)
            farthest = std::max(farthest, eng::Vector3::Distance(g.transform().position(), gpm->player->transform().position()));
        // Copied out each frame, because the scene is gone with the engine when race() returns.
        // What remains afterwards is the last state seen.
        gaps = gap->gaps;
        if (gap->text) gapText = gap->text->text;
    };
    RaceRunner::Result withGhost = race(again);
    EXPECT_TRUE(ghostSeen);
    EXPECT_TRUE(ghostTouchesNothing);
    expectSameRace(best, withGhost);
    // It is the same run, so the ghost keeps to the bike (its path is sampled five times a second) and the
    // gap at every checkpoint is nothing.
    EXPECT_LT(farthest, 3.0f);
    // The recording was checked to have checkpoints, so equal sizes also mean that the loop below
    // has something to compare.
    EXPECT_EQ(gaps.size(), best.replay->checkpointTimes.size());
    for (double gap : gaps) EXPECT_EQ(gap, 0.0);
    EXPECT_EQ(gapText, "+0.0 s");
}

TEST_F(GhostTest, OnlyAFasterFinishBecomesTheBestAndAnUnusableFileGivesNoGhost) {
    fresh();
    ReplayLibrary lib(dir);
    EXPECT_FALSE(lib.bestTime(1, 3));
    EXPECT_TRUE(lib.offerBest(finished(1, 3, 100)));
    EXPECT_FALSE(lib.offerBest(finished(1, 3, 120))) << "slower";
    EXPECT_FALSE(lib.offerBest(finished(1, 3, 100))) << "as fast";
    // Its 50 seconds would beat the stored 100, so only the missing place can be the reason for
    // the refusal.
    ReplayFile lost = finished(1, 3, 50);
    lost.place = 0;
    EXPECT_FALSE(lib.offerBest(lost)) << "not home";
    EXPECT_FLOAT_EQ(*lib.bestTime(1, 3), 100);
    EXPECT_TRUE(lib.offerBest(finished(1, 3, 90.5f)));
    EXPECT_FLOAT_EQ(*lib.bestTime(1, 3), 90.5f);
    EXPECT_FALSE(lib.bestTime(2, 3)) << "each mode its own";

    // A best run from other game data, or a damaged file, rides no ghost.
    ReplayFile other = finished(1, 4, 80);
    // The library accepts such a run and refuses it only when the ghost is asked for, so offerBest
    // succeeds and best gives nothing.
    other.dataFingerprint = 42;
    ASSERT_TRUE(lib.offerBest(other));
    EXPECT_FALSE(lib.best(1, 4));
    ReplayFile mine = finished(1, 5, 80);
    mine.dataFingerprint = ReplayFile::fingerprintOf(eng::Paths::contentDir());
    ASSERT_TRUE(lib.offerBest(mine));
    ASSERT_TRUE(lib.best(1, 5));
    EXPECT_EQ(lib.best(1, 5)->ghost.size(), 2u);
    // One extra byte at the end is enough damage. The same file gave a ghost just above, so the
    // byte is what makes the difference.
    for (const auto& f : std::filesystem::directory_iterator(dir / "ghosts"))
        if (f.path().filename() == "mode1-level5.replay") std::ofstream(f.path(), std::ios::binary | std::ios::app) << "x";
    EXPECT_FALSE(lib.best(1, 5));
}

TEST_F(GhostTest, TheLastTwentyRacesAreKept) {
    fresh();
    ReplayLibrary lib(dir);
    for (int i = 1; i <= 25; ++i) {
        // The time doubles as the race's number, while the levels cycle through 1 to 16. Of races
        // 1 to 25 the newest twenty are 6 to 25, listed oldest first.
        ReplayFile f = finished(1, 1 + i % 16, float(i));
        auto where = lib.keepRecent(f);
        ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(where)) << std::get<std::string>(where);
    }
    auto kept = lib.recent();
    ASSERT_EQ(kept.size(), 20u);
    auto time = [](const std::filesystem::path& p) {
        return std::get<ReplayFile>(ReplayFile::load(p)).standings[0].seconds;
    };
    EXPECT_EQ(time(kept.front()), 6.0f) << "the five oldest went";
    EXPECT_EQ(time(kept.back()), 25.0f);
    std::ofstream(dir / "file") << "x";  // a file where the data folder should be
    EXPECT_TRUE(std::holds_alternative<std::string>(ReplayLibrary(dir / "file").keepRecent(finished(1, 1, 1))));
}

TEST_F(GhostTest, ARaceTheSceneRecordsItselfPlaysBackHeadlessToTheSameResult) {
    // The window's way: the race scene records itself and keeps the finished race, whoever steps it.
    RaceRecording::keepFinished = true;
    RaceRunner::Result ridden = race(autopilot(2, 1));
    RaceRecording::keepFinished = false;
    fresh();
    auto kept = ReplayLibrary(dir).recent();
    ASSERT_EQ(kept.size(), 1u);
    auto loaded = ReplayFile::load(kept[0]);
    ASSERT_TRUE(std::holds_alternative<ReplayFile>(loaded)) << std::get<ReplayFile::Error>(loaded).reason;
    const ReplayFile& f = std::get<ReplayFile>(loaded);
    EXPECT_EQ(f.mode, 2);
    EXPECT_EQ(f.level, 1);
    EXPECT_EQ(f.outcome, ReplayFile::Outcome::Won);
    EXPECT_TRUE(ReplayLibrary(dir).bestTime(2, 1)) << "a won race is its level's first best";

    // No autopilot here: the inputs come from the file. The options hold only a pointer to it, so
    // the loaded replay must live until race() returns.
    RaceRunner::Options o;
    o.mode = f.mode;
    o.level = f.level;
    o.seed = f.seed;
    o.playerName = f.playerName;
    o.playback = &f;
    RaceRunner::Result played = race(o);
    expectSameRace(ridden, played);
    // The line above compares with the race as it was ridden, this one with what the file says of
    // it; an empty text means no difference.
    EXPECT_EQ(RaceRunner::differences(f, played), "");
}

}  // namespace

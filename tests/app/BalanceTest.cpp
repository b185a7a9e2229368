// The progression's promises on a reduced table: levels 1, 8, 12 and 16 of each mode, ridden by the
// autopilot on bike 1 at the data's default skill and on bike 10 at full skill (the whole table is
// bench/balance_sweep, whose figures docs/balance.md keeps).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "app/BalanceSweep.hpp"
#include "race/AutopilotTuning.hpp"

namespace {

using Outcome = BalanceSweep::Outcome;

// A race the sweep could have seen: the player's place and time, the opponents' times, the level's limit.
Outcome seen(int mode, int level, int bike, float skill, int place, double player, double limit = 300) {
    Outcome o;
    o.race = {mode, level, bike, skill};
    o.decided = true;
    o.won = place <= 3;
    o.place = place;
    o.playerSeconds = player;
    o.opponentSeconds = {200, 210, 220, 230};
    o.timeLimit = limit;
    return o;
}

// A table that keeps every promise: bike 1 loses from level 12, bike 5 from level 15, bike 10 never.
std::vector<Outcome> promisingTable() {
    std::vector<Outcome> t;
    for (int mode : {1, 2})
        for (int level = 1; level <= 16; ++level) {
            t.push_back(seen(mode, level, 1, 0.85f, level >= 12 ? 4 : 1, 230));
            t.push_back(seen(mode, level, 5, 0.85f, level >= 15 ? 4 : 1, 215));
            t.push_back(seen(mode, level, 10, 1.0f, 1, 190));
        }
    return t;
}

TEST(BalanceCheck, NamesEachBrokenPromise) {
    EXPECT_TRUE(BalanceSweep::check(promisingTable(), 0.85f).empty());
    struct Case {
        const char* what;
        std::function<void(std::vector<Outcome>&)> spoil;
        const char* says;
    };
    auto at = [](std::vector<Outcome>& t, int mode, int level, int bike) -> Outcome& {
        for (Outcome& o : t)
            if (o.race.mode == mode && o.race.level == level && o.race.bike == bike) return o;
        throw std::logic_error("no such race");
    };
    const Case cases[] = {
        {"the best bike loses", [&](auto& t) { at(t, 2, 16, 10) = seen(2, 16, 10, 1, 4, 190); }, "full skill lost"},
        {"bike 1 loses an early level", [&](auto& t) { at(t, 1, 8, 1) = seen(1, 8, 1, 0.85f, 5, 230); }, "early level"},
        {"bike 1 wins the last level", [&](auto& t) { at(t, 1, 16, 1) = seen(1, 16, 1, 0.85f, 2, 230); }, "won the last level"},
        {"bike 5 carries the player only a level further",
         [&](auto& t) {
             for (int level = 13; level <= 16; ++level) at(t, 1, level, 5) = seen(1, level, 5, 0.85f, 4, 215);
         },
         "fewer than 3 levels further"},
        {"a dearer bike is slower", [&](auto& t) { at(t, 2, 3, 5).playerSeconds = 250; }, "slower than bike 1"},
        {"the limit is too tight", [&](auto& t) { at(t, 1, 5, 10) = seen(1, 5, 10, 1, 1, 190, 205); }, "a tenth"},
        {"a race without a result", [&](auto& t) { at(t, 1, 2, 1).decided = false; }, "did not reach a result"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Outcome> t = promisingTable();
        c.spoil(t);
        std::vector<std::string> broken = BalanceSweep::check(t, 0.85f);
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_NE(broken[0].find(c.says), std::string::npos) << broken[0];
    }
}

TEST(BalanceCheck, OutcomesCrossProcessesAsJsonAndDamagedLinesAreRefused) {
    Outcome o = seen(2, 9, 5, 0.85f, 3, 211.25);
    auto back = BalanceSweep::fromJson(BalanceSweep::toJson(o));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->race.level, 9);
    EXPECT_EQ(back->race.bike, 5);
    EXPECT_FLOAT_EQ(back->race.skill, 0.85f);
    EXPECT_EQ(back->place, 3);
    EXPECT_DOUBLE_EQ(back->playerSeconds, 211.25);
    EXPECT_EQ(back->opponentSeconds, o.opponentSeconds);
    for (const char* bad : {"", "{", "{\"mode\": 1}", "[1, 2]"}) EXPECT_FALSE(BalanceSweep::fromJson(bad)) << bad;
    // The table shows a row per level and the winners in bold.
    std::string table = BalanceSweep::table(promisingTable());
    EXPECT_NE(table.find("| 2 | 16 |"), std::string::npos);
    EXPECT_NE(table.find("**1** 3:10.0"), std::string::npos);
    std::vector<Outcome> almostAMinute = {seen(1, 1, 1, 1, 1, 59.97)};
    EXPECT_NE(BalanceSweep::table(almostAMinute).find("**1** 1:00.0"), std::string::npos);
}

class BalanceTest : public ::testing::TestWithParam<int> {};

TEST_P(BalanceTest, TheFirstBikeWinsEarlyAndLosesLateAndTheBestBikeWinsEverything) {
    const int mode = GetParam();
    const float skill = AutopilotTuning::load().skill;
    std::vector<BalanceSweep::Outcome> outcomes;
    for (const BalanceSweep::Case& c : BalanceSweep::reducedTable(skill))
        if (c.mode == mode) outcomes.push_back(BalanceSweep::race(c));
    ASSERT_EQ(outcomes.size(), 8u);

    // Every promise the table can judge: the best bike at full skill wins, the first bike at the default
    // skill wins levels 1 and 8 and loses level 16, and every winner has a tenth of the limit to spare.
    for (const std::string& broken : BalanceSweep::check(outcomes, skill)) ADD_FAILURE() << broken;
    int judged = 0;
    for (const BalanceSweep::Outcome& o : outcomes) {
        SCOPED_TRACE("level " + std::to_string(o.race.level) + ", bike " + std::to_string(o.race.bike));
        ASSERT_TRUE(o.decided);
        if (o.race.bike == 10) {
            EXPECT_TRUE(o.won);
        }
        if (o.race.bike == 1 && (o.race.level == 1 || o.race.level == 8)) {
            EXPECT_TRUE(o.won);
        }
        if (o.race.bike == 1 && o.race.level == 16) {
            EXPECT_FALSE(o.won);
        }
        // The dearest bike ridden well is clearly faster than the first one ridden as most players do.
        for (const BalanceSweep::Outcome& first : outcomes)
            if (o.race.bike == 10 && first.race.bike == 1 && first.race.level == o.race.level && first.playerSeconds > 0) {
                EXPECT_LT(o.playerSeconds, 0.9 * first.playerSeconds);
                ++judged;
            }
    }
    EXPECT_EQ(judged, 4);
}

INSTANTIATE_TEST_SUITE_P(BothModes, BalanceTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Muddy" : "Snow"; });

}  // namespace

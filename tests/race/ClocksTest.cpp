#include "race/LevelTable.hpp"
#include "RaceFixture.hpp"

namespace {

TEST(TimeLimitTest, ByLevelWithDefault) {
    const std::pair<int, float> cases[] = {{1, 220}, {2, 230}, {3, 240}, {4, 230}, {5, 240}, {6, 240}, {7, 230},
                                           {8, 350}, {9, 300}, {16, 300}, {17, 300}, {0, 300}};
    for (auto [level, limit] : cases) EXPECT_EQ(LevelTable::get().timeLimit(level), limit) << "level " << level;
}

using ClocksTest = RaceFixture;

TEST_F(ClocksTest, TimeLimitStartsFromTheLevelsLimit) {
    GameConstants::activeLevel = 8;
    startRace();
    // startTimer takes one frame's step at once, and the first frame took another.
    EXPECT_NEAR(timer->timeLeft, 350 - 2 * kFrame, 1e-3);
    EXPECT_EQ(timer->text->text, "5:50");
    // Within a second the text stays; written over from outside, the clock puts its own back.
    timer->text->text = "junk";
    frames(1);
    EXPECT_EQ(timer->text->text, "5:50");
}

TEST_F(ClocksTest, TimeLimitDisplayAndLoss) {
    startRace();
    struct Case {
        double from;  // before startTimer's own step of one frame
        const char* shows;
        bool lost;
        bool stopped;
    };
    const Case cases[] = {
        {240, "3:59", false, false},          // just under 240 s: seconds capped at 59, never "4:00" or "3:60"
        {1.4 + kFrame, "0:01", false, false}, // still racing while the display reads 0:01
        {1.0 + kFrame, "0:01", true, false},  // at 1 second left the race is lost
        {0.5, "0:00", true, false},
        {kFrame / 2, "0:00", true, true},     // below zero the clock stops at 0:00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        GameConstants::isLevelFail = false;
        timer->startTimer(static_cast<float>(c.from));
        EXPECT_EQ(timer->text->text, c.shows);
        EXPECT_EQ(GameConstants::isLevelFail, c.lost);
        EXPECT_EQ(timer->stop, c.stopped);
    }
    // A stopped clock no longer changes.
    frames(3);
    EXPECT_TRUE(timer->stop);
    EXPECT_EQ(timer->minutes, 0);
    EXPECT_LT(timer->timeLeft, 0);
    EXPECT_GT(timer->timeLeft, -kFrame);
}

TEST_F(ClocksTest, RacerClockFormatsElapsedTime) {
    startRace();
    const std::pair<float, const char*> cases[] = {{59.6f, "0:59"}, {60.2f, "1:00"}, {5.2f, "0:05"}, {220, "3:40"}};
    for (auto [elapsed, shows] : cases) {
        playerClock->timeCheck = elapsed - static_cast<float>(kFrame);
        frames(1);
        EXPECT_EQ(playerClock->enemyTime, shows);
        EXPECT_EQ(gpm->timeCompletion->text, shows);
    }
    // Within a second the text stays; written over from outside, the clock puts its own back.
    playerClock->timeCheck = 100.0f;
    frames(1);
    EXPECT_EQ(playerClock->enemyTime, "1:40");
    playerClock->enemyTime = "junk";
    gpm->timeCompletion->text = "junk";
    frames(1);
    EXPECT_EQ(playerClock->enemyTime, "1:40");
    EXPECT_EQ(gpm->timeCompletion->text, "1:40");
    playerClock->timeCheck = 100.49f;  // rounds to the next second
    frames(1);
    EXPECT_EQ(playerClock->enemyTime, "1:41");
}

TEST_F(ClocksTest, HeldFinishedAndPausedClocksStandStill) {
    startRace();
    enemyTimer* held = opponents[0]->GetComponent<enemyTimer>();
    frames(30);
    EXPECT_EQ(held->timeCheck, 0);  // held at the start
    float ran = playerClock->timeCheck;
    EXPECT_NEAR(ran, 31 * kFrame, 1e-3);

    playerClock->completeTimeCheck = true;
    std::string shown = playerClock->enemyTime;
    frames(30);
    EXPECT_EQ(playerClock->timeCheck, ran);
    EXPECT_EQ(playerClock->enemyTime, shown);

    playerClock->completeTimeCheck = false;
    float left = timer->timeLeft;
    eng::Time::setTimeScale(0);
    frames(120);
    EXPECT_EQ(playerClock->timeCheck, ran);
    EXPECT_EQ(timer->timeLeft, left);
}

TEST_F(ClocksTest, TimeLimitRunsOnAfterAWin) {
    startRace();
    GameConstants::isLevelComplete = true;
    seconds(5);
    EXPECT_NEAR(timer->timeLeft, 220 - 5 - 2 * kFrame, 0.05);
    EXPECT_FALSE(timer->stop);
}

}  // namespace

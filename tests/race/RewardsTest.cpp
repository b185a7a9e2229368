/*
 * Checks what winning, skipping a level and rewarded ads do to the active level, the unlocked
 * levels and the coins. Tests set GameConstants, start the race, trigger an outcome and then
 * compare prefs, panel texts and the newest analytics entries. The reward kind in activeReward
 * selects the effect of testReward(): 1 skips the level, 2 doubles the coins. A win is handled
 * over the following frames, so the tests let time pass before they look.
 */
#include "RaceFixture.hpp"

namespace {

using RewardsTest = RaceFixture;

// Serves both as "store nothing" in a case and as the fallback when reading back, so a missing key
// can't be mistaken for a stored 0.
constexpr int kAbsent = -1;

TEST_F(RewardsTest, NextLevelAdvancesAndUnlocks) {
    struct Case {
        int mode, level, stored, expectLevel, expectStored;
    };
    const Case cases[] = {
        {1, 3, 3, 4, 4},               // the highest unlocked level: unlock the next
        {2, 2, 9, 3, 9},               // below the highest: only advance
        {1, 1, kAbsent, 2, 2},         // an absent key reads 0: any win unlocks
        {2, 7, kAbsent, 8, 8},
        {1, 16, 16, 17, 17},           // no upper bound
        {1, 6, 4, 7, 7},               // above the stored value also unlocks
        {3, 2, kAbsent, 2, kAbsent},   // an unknown mode changes nothing
    };
    startRace();
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        // Unlocks written by the row before would otherwise still be there and break the rows that
        // expect an absent key.
        eng::PlayerPrefs::DeleteAll();
        const std::string& key = GameConstants::unlockKey(c.mode);
        // The key of the mode that is not being played, which must stay unwritten; for the unknown
        // mode 3 this is the key of mode 1.
        const std::string& other = GameConstants::unlockKey(c.mode == 1 ? 2 : 1);
        if (c.stored != kAbsent) eng::PlayerPrefs::SetInt(key, c.stored);
        GameConstants::activeMode = c.mode;
        GameConstants::activeLevel = c.level;
        gpm->nextLevel();
        EXPECT_EQ(GameConstants::activeLevel, c.expectLevel);
        EXPECT_EQ(eng::PlayerPrefs::GetInt(key, kAbsent), c.expectStored);
        EXPECT_FALSE(eng::PlayerPrefs::HasKey(other));
    }
    // What was unlocked is on disk: a fresh store reads it back.
    eng::PlayerPrefs::DeleteAll();
    // Winning level 5 of mode 2 with nothing stored unlocks 6. Closing the store drops what is in
    // memory, so the value read afterwards has to come from the file.
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 5;
    gpm->nextLevel();
    eng::PlayerPrefs::close();
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::unlockedLevels1, 0), 6);
}

// The expected coins follow 500 + 500 * level: 1000 for level 1, 2000 for level 3 and 8500 for
// level 16.
TEST_F(RewardsTest, CoinsForAWinAndTheirDoubling) {
    for (auto [level, coins] : {std::pair{1, 1000}, {3, 2000}, {16, 8500}}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameConstants::activeLevel = level;
        startRace();
        // A non-zero balance shows that coins are added and not just written. For level 3 it goes
        // from 250 to 2250 after the win and to 4250 after the doubling.
        eng::PlayerPrefs::SetInt(GameConstants::currency, 250);
        GameConstants::isLevelComplete = true;
        seconds(3.1);
        EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency), 250 + coins);
        EXPECT_EQ(gpm->rewardedCoinText->text, "Rewarded Coins : " + std::to_string(coins));

        GameConstants::activeReward = 2;
        gpm->testReward();
        // The event carries the level after the win, which has already moved on by one. Doubling
        // must not advance it a second time, as the activeLevel check below confirms.
        EXPECT_EQ(analytics().back(), "ad RewardReceived RewardedVideo:doubleCoin " + std::to_string(level + 1));
        EXPECT_FALSE(shown(gpm->doubleBtn));
        EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency), 250 + 2 * coins);
        EXPECT_EQ(gpm->rewardedCoinText->text, "Rewarded Coins : " + std::to_string(2 * coins));
        EXPECT_EQ(GameConstants::activeLevel, level + 1);
        eng::PlayerPrefs::DeleteAll();
    }
}

TEST_F(RewardsTest, SkipLevelUnlocksAndStartsTheNextRace) {
    GameConstants::activeLevel = 5;
    eng::PlayerPrefs::SetInt(GameConstants::unlockedLevels, 5);
    startRace();
    GameConstants::isLevelFail = true;
    frames(1);
    // Taken right before the reward, so the comparison further down counts just the reload that
    // the skip causes.
    const int before = builds;
    GameConstants::activeReward = 1;
    gpm->testReward();
    auto sent = analytics();
    // Stops the test here when too few events were sent; indexing from the end would otherwise run
    // below zero.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "design RewardedVideo:skipLevel:1");
    EXPECT_EQ(sent.back(), "ad RewardReceived RewardedVideo:SkipLevel 6");  // the level after the skip
    EXPECT_TRUE(shown(gpm->loadingPanel));
    // The new scene is not loaded inside testReward(), so the loading panel can be checked first;
    // the rebuild happens within these two frames.
    frames(2);
    EXPECT_EQ(builds, before + 1);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "GamePlay");
    EXPECT_EQ(GameConstants::activeLevel, 6);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::unlockedLevels, 0), 6);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency, 0), 0);
    EXPECT_EQ(eng::Time::timeScale(), 1);  // the new race runs
}

TEST_F(RewardsTest, UnknownRewardKindAndFailureChangeNothing) {
    GameConstants::activeLevel = 4;
    startRace();
    // Neither kind has a reward. Each call logs one DefaultError event, which accounts for the two
    // entries checked before the failure event.
    for (int kind : {0, 3}) {
        GameConstants::activeReward = kind;
        gpm->testReward();
    }
    gpm->showRewardedAd(2);
    EXPECT_EQ(GameConstants::activeReward, 2);
    gpm->handleRewardFail();
    EXPECT_EQ(gpm->rewardText->text, "No Reward at the Moment or No Internet!");
    auto sent = analytics();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[sent.size() - 3], "design RewardedVideo:DefaultError:1");
    EXPECT_EQ(sent[sent.size() - 2], "design RewardedVideo:DefaultError:1");
    // Asked for double coins, reported under the skip label.
    EXPECT_EQ(sent.back(), "ad FailedShow RewardedVideo:SkipLevel 4");
    // Leaves the same time in which a skip would have loaded its new race, so an unwanted reload
    // or level change would show up below.
    frames(2);
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency, 0), 0);
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(GameConstants::unlockedLevels));
    EXPECT_TRUE(shown(gpm->doubleBtn));
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "GamePlay");
}

TEST_F(RewardsTest, ContinueStartsTheAdvancedLevel) {
    GameConstants::activeLevel = 2;
    startRace();
    GameConstants::isLevelComplete = true;
    seconds(3.1);
    gpm->continueBtn();
    // The rebuild during these frames points lm at the new scene, so the track check below looks
    // at the race that was just started.
    frames(2);
    EXPECT_EQ(GameConstants::activeLevel, 3);
    EXPECT_TRUE(shown(lm->levels[2]));  // muddy level 3 runs on track 2
}

}  // namespace

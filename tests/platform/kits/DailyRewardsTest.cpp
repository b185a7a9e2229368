/*
 * Checks the daily prize: one claim per waiting period, days paid in calendar order, and damaged
 * records or calendar files handled. The fixture replaces the kit's clock with its own variable
 * now, so tests move time by assignment. The claim record lives in PlayerPrefs, not in the scene,
 * so relaunch can rebuild the scene as an app restart would and find the earlier claim. Paid days
 * are gathered from the claim event.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/DataFile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/kits/DailyRewards.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"

using namespace eng;

namespace {

constexpr double kDay = 24 * 3600;

struct DailyRewardsTest : ::testing::Test {
    Engine engine;
    eng::PrivateDataDir data{"daily"};
    std::filesystem::path dir = data.path();
    double now = 2.0e9;
    DailyRewards* kit = nullptr;
    std::vector<int> paid;  ///< days the claim event named

    void SetUp() override {
        PlayerPrefs::close();
        // The lambda keeps this fixture's address in a static member, so TearDown must put
        // systemClock back before the fixture goes.
        DailyRewards::clock = [this] { return now; };
        // Runs on each load, so kit, its button and its text point at the newest scene's objects;
        // pointers taken before a relaunch are stale.
        engine.registerScene("Menu", [this](Scene& s) {
            GameObject& o = s.CreateGameObject("Daily Rewards");
            kit = &o.AddComponent<DailyRewards>();
            kit->load(DataFile::parse(R"({"waitHours": 24, "days": [
                {"unit": "Coins", "reward": 100}, {"unit": "Coins", "reward": 200}, {"unit": "Bike", "reward": 1}]})",
                                      "dailyreward.json"));
            kit->claimButton = &s.CreateGameObject("Claim");
            kit->statusText = &s.CreateGameObject("Status").AddComponent<Text>();
        });
        relaunch();
    }
    void TearDown() override {
        DailyRewards::clock = &DailyRewards::systemClock;
        PlayerPrefs::close();
    }
    /// A new start of the scene (the record lives in the store), listening to the claim event.
    void relaunch() {
        engine.loadSceneNow("Menu");
        // A fresh kit does not have the old one's listeners, so each relaunch subscribes again.
        kit->subscribe([this](int day) {
            EXPECT_EQ(kit->availableReward, day) << "the day being claimed while the event runs";
            paid.push_back(day);
        });
        engine.step(1.0 / 60);
    }
    void claim() {
        kit->ClaimPrize();
        engine.step(1.0 / 60);
    }
};

TEST_F(DailyRewardsTest, OneClaimPerWaitingPeriodInCalendarOrderAndRoundAgain) {
    EXPECT_TRUE(kit->canClaim()) << "a first launch has a prize waiting";
    EXPECT_TRUE(kit->claimButton->activeSelf());
    EXPECT_EQ(kit->statusText->text, "Day 1 is ready!");
    claim();
    claim();  // a second press pays nothing
    EXPECT_EQ(paid, (std::vector<int>{1}));
    EXPECT_FALSE(kit->claimButton->activeSelf());
    now += kDay - 1;
    relaunch();  // a restart does not reset the wait
    EXPECT_FALSE(kit->canClaim());
    // 86399 s of the 86400 have passed since the claim, which leaves one second.
    EXPECT_EQ(kit->statusText->text, "Next prize in 00:00:01");
    now += 1;
    engine.step(1.0 / 60);
    EXPECT_TRUE(kit->claimButton->activeSelf());
    claim();
    now += 3 * kDay;  // days missed: the next day of the calendar still comes next
    // Pays day 3 after three days away; the claim a day later wraps round the three-day calendar
    // to day 1.
    claim();
    now += kDay;
    claim();
    EXPECT_EQ(paid, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(kit->GetReward(2).reward, 200);
    EXPECT_EQ(kit->GetReward(3).unit, "Bike");
    EXPECT_EQ(kit->GetReward(4).unit, "") << "outside the calendar: an empty record";
}

TEST_F(DailyRewardsTest, AClockTurnedBackNeverPaysTwice) {
    claim();
    const double claimed = now;
    for (double back : {-kDay * 2, -1.0, -kDay * 365}) {
        now = claimed + back;
        relaunch();
        claim();
        EXPECT_FALSE(kit->canClaim()) << back;
    }
    // Back to the right date: the whole waiting time counts from the recorded claim.
    now = claimed + kDay - 10;
    // Ten seconds short of the wait, so nothing is due; the claim at exactly claimed + kDay pays
    // day 2.
    claim();
    now = claimed + kDay;
    claim();
    EXPECT_EQ(paid, (std::vector<int>{1, 2}));
}

TEST_F(DailyRewardsTest, ADamagedRecordReadsAsNeverClaimedOrDayOne) {
    claim();
    // The clock has not moved since the claim, so an intact record would refuse. The text "nan"
    // parses as a number in the C library, but ordered comparisons with it are false, so a plain
    // check that enough time has passed would go on refusing.
    const std::pair<const char*, int> damaged[] = {{"soon", 0}, {"", 0}, {"nan", 0}};
    for (auto [text, day] : damaged) {
        PlayerPrefs::SetString(DailyRewards::timeKey, text);
        PlayerPrefs::SetInt(DailyRewards::dayKey, day);
        EXPECT_TRUE(kit->canClaim()) << text;
    }
    PlayerPrefs::SetString(DailyRewards::dayKey, "three");  // a text where the day should be: no day yet
    PlayerPrefs::SetString(DailyRewards::timeKey, "");
    paid.clear();
    claim();
    EXPECT_EQ(paid, (std::vector<int>{1}));
}

TEST(DailyRewardsFile, ADamagedCalendarNamesTheFileAndTheField) {
    // Each text breaks one field. The expected message gives the file and the path to that field,
    // with days counted from 0, so the second entry is days[1].
    const std::pair<const char*, const char*> cases[] = {
        {R"({"days": [{"unit": "Coins", "reward": 5}]})", "dailyreward.json: waitHours"},
        {R"({"waitHours": "a day", "days": [{"unit": "Coins", "reward": 5}]})", "dailyreward.json: waitHours"},
        {R"({"waitHours": 24, "days": []})", "dailyreward.json: days"},
        {R"({"waitHours": 24, "days": [{"unit": "Coins"}]})", "dailyreward.json: days[0].reward"},
        {R"({"waitHours": 24, "days": [{"unit": "Coins", "reward": 5}, {"unit": 3, "reward": 5}]})",
         "dailyreward.json: days[1].unit"},
        {R"({"waitHours": 24, "days": [{"unit": "Coins", "reward": -5}]})", "dailyreward.json: days[0].reward"},
    };
    Engine engine;
    engine.registerScene("S", [](Scene&) {});
    engine.loadSceneNow("S");
    for (auto [text, where] : cases) {
        // A new kit for each case, so a load that failed leaves nothing behind for the next.
        DailyRewards& kit = engine.activeScene().CreateGameObject("Kit").AddComponent<DailyRewards>();
        try {
            kit.load(DataFile::parse(text, "dailyreward.json"));
            // Reached only when load did not throw; ADD_FAILURE records it and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
}

TEST(DailyRewardsFile, TheShippedCalendarReads) {
    Engine engine;
    engine.registerScene("S", [](Scene&) {});
    engine.loadSceneNow("S");
    DailyRewards& kit = engine.activeScene().CreateGameObject("Kit").AddComponent<DailyRewards>();
    kit.load(DataFile::load("dailyreward.json"));
    EXPECT_EQ(kit.rewards.size(), 7u);
    // The file gives hours and the kit keeps seconds: 24 h is 86400 s.
    EXPECT_EQ(kit.waitSeconds, kDay);
}

}  // namespace

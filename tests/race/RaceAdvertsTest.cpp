// The adverts of a race, moment by moment, in the game's own race scene on the simulated networks: what
// each moment asks of the ad facade, and what the player then sees (a full-screen advert, the medium
// rectangle).
#include <algorithm>
#include <functional>

#include "PlayedRace.hpp"

namespace {

using RaceAdvertsTest = PlayedRace;

TEST_F(RaceAdvertsTest, EachMomentOfARaceAsksForItsAdverts) {
    struct Moment {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> calls;  ///< the facade's operations, in order
        std::string advert;              ///< the full-screen advert on screen afterwards, "" for none
        bool mrec;                       ///< the medium rectangle shown afterwards
    };
    const std::vector<Moment> moments = {
        {"the race starts", [&] { enterRace(); }, {"hideMREC"}, "", false},
        {"pause", [&] { advance(4), press("Pause"); }, {"showPauseInterstitial", "showMREC"}, "interstitial", true},
        {"resume", [&] { closeAdvert(), press("Pause Panel/Resume"); }, {"hideMREC"}, "", false},
        {"the time runs out", [&] { EXPECT_EQ(raceToResult(false), "lost"); },
         {"showFailureInterstitial", "showMREC"}, "interstitial", true},
        {"retry", [&] { closeAdvert(), press("Level Fail Panel/Retry"), frame(); }, {"hideMREC"}, "", false},
        {"a win at the finish line, 3 s on", [&] { EXPECT_EQ(raceToResult(true), "won"); },
         {"showSuccessInterstitial", "showMREC"}, "interstitial", true},
        {"main menu pressed", [&] { closeAdvert(), press("Level Complete Panel/Main Menu"); }, {"showMREC"}, "", true},
        {"1.4 s on the way back", [&] { advance(1.4 - kFrame); }, {}, "", true},
        {"1.5 s on the way back", [&] { advance(0.15); }, {"showPlayButtonInterstitial"}, "interstitial", true},
        {"3 s: the main menu", [&] { advance(1.5); }, {"hideMREC"}, "interstitial", false},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        eng::Debug::clear();
        m.act();
        EXPECT_EQ(facadeCalls(), m.calls);
        EXPECT_EQ(advertOnScreen(), m.advert);
        EXPECT_EQ(mrecVisible(), m.mrec);
    }
    EXPECT_EQ(scene(), "MainMenu");
}

// The player takes a rewarded advert on a result panel: the network shows it, and only a viewer who stays
// to the end gets the reward (the coins doubled and stored, or the level skipped).
TEST_F(RaceAdvertsTest, ARewardedAdvertPaysOnlyAViewerWhoWatchesToTheEnd) {
    struct Case {
        const char* offer;
        bool watched;
    };
    const Case cases[] = {{"Level Fail Panel/Skip Level", false},
                          {"Level Fail Panel/Skip Level", true},
                          {"Level Complete Panel/Double Coins", true},
                          {"Level Complete Panel/Double Coins", false}};
    // What is on disk: the store read again, as the next start of the app reads it.
    auto stored = [](const std::string& key) {
        eng::PlayerPrefs::close();
        return eng::PlayerPrefs::GetInt(key, 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offer) + (c.watched ? ", watched to the end" : ", closed early"));
        const bool doubling = std::string(c.offer).starts_with("Level Complete");
        const std::string rewardEvent = doubling ? "RewardedVideo:doubleCoin:1" : "RewardedVideo:skipLevel:1";
        auto rewardEvents = [&] {
            auto ids = designEvents();
            return std::count(ids.begin(), ids.end(), rewardEvent);
        };
        enterRace();
        ASSERT_EQ(raceToResult(doubling), doubling ? "won" : "lost");
        closeAdvert();  // the result's interstitial
        const int coins = stored(GameConstants::currency);
        const int unlocked = stored(GameConstants::unlockedLevels);
        const auto rewardsBefore = rewardEvents();

        press(c.offer);
        EXPECT_EQ(advertOnScreen(), "rewarded");
        if (!c.watched) {
            advance(1);
            closeAdvert();
        }
        advance(6);  // past the advert's end and its reports

        EXPECT_EQ(advertOnScreen(), "");
        EXPECT_EQ(rewardEvents() - rewardsBefore, c.watched ? 1 : 0);
        if (doubling) {
            EXPECT_EQ(stored(GameConstants::currency) - coins, c.watched ? 1000 : 0);
            EXPECT_EQ(eng::UiDriver::text("Level Complete Panel/Coins"),
                      c.watched ? "Rewarded Coins : 2000" : "Rewarded Coins : 1000");
            EXPECT_EQ(shown("Level Complete Panel/Double Coins"), !c.watched) << "the doubling is taken once";
        } else {
            EXPECT_EQ(stored(GameConstants::currency), coins);
            EXPECT_EQ(GameConstants::activeLevel, c.watched ? 2 : 1);
            EXPECT_EQ(stored(GameConstants::unlockedLevels), c.watched ? 2 : unlocked);
            EXPECT_EQ(shown("Level Fail Panel"), !c.watched) << "a skip starts the next level's race";
        }
    }
}

}  // namespace

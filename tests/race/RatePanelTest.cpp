// The rate-the-app panel over real wins: the autopilot wins level 1, the player replays it from the
// level-complete panel, and the app is quit and started again between runs.
#include <algorithm>

#include "PlayedRace.hpp"

namespace {

using RatePanelTest = PlayedRace;

TEST_F(RatePanelTest, OfferedOnEverySecondWinOfARunUntilRated) {
    struct Win {
        bool offered;
        const char* answer = nullptr;  ///< the rate panel's button the player presses
    };
    // Each run of the app starts counting afresh; a rating, once given, is kept across runs.
    const std::vector<std::vector<Win>> runs = {
        {{false}, {true, "Later"}, {false}, {true, "Later"}, {false}},
        {{false}, {true, "Rate"}},
        {{false}, {false}},
    };
    const auto& opened = eng::Application::openedUrls();
    const auto storePages = [&] { return std::count(opened.begin(), opened.end(), GameConstants::rateUsLink); };
    const auto storePagesBefore = storePages();
    int run = 0;
    for (const std::vector<Win>& wins : runs) {
        if (run++ > 0) restartApp();
        enterRace();
        int n = 0;
        for (const Win& w : wins) {
            SCOPED_TRACE("run " + std::to_string(run) + ", win " + std::to_string(++n));
            if (n > 1) {
                closeAdvert();  // the success advert over the panel
                press("Level Complete Panel/Replay");
                frame();
            }
            ASSERT_EQ(raceToResult(true), "won");
            EXPECT_EQ(shown("Rate Panel"), w.offered);
            if (!w.answer) continue;
            press(std::string("Rate Panel/") + w.answer);
            EXPECT_FALSE(shown("Rate Panel"));
            EXPECT_TRUE(shown("Level Complete Panel"));
        }
    }
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::rateUs, 0), 1);
    EXPECT_EQ(storePages() - storePagesBefore, 1) << "the store page opens once, from the one rating";
}

}  // namespace

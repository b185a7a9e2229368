/*
 * Runs the simulated primary ad network on the engine's clock and checks which reports the ads
 * raise, in what order and when. The usual path is Initialize, wait for start-up, LoadAd, wait for
 * the load, Show, then step frames until the ad closes. Handlers append short strings to a list
 * that is compared as a whole, so a missing, extra or misplaced report fails. Tests that need
 * other settings from the start build a new Engine and configure its runtime before initializing
 * the network.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "SdkFixture.hpp"
#include "platform/sdk/BannerView.hpp"
#include "platform/sdk/InterstitialAd.hpp"
#include "platform/sdk/MainThreadExecutor.hpp"
#include "platform/sdk/PrimaryAds.hpp"
#include "platform/sdk/RewardedAd.hpp"

using namespace eng;

namespace {

// Reports land here from whatever thread raised them; the test reads them between frames.
struct Reports {
    // Guards seen and onMain, which grow together: entry i of one belongs to entry i of the other.
    std::mutex m;
    std::vector<std::string> seen;
    std::vector<bool> onMain;
    // Taken when the fixture is built, on the thread that also runs the test.
    std::thread::id main = std::this_thread::get_id();
    void add(std::string what) {
        std::lock_guard lock(m);
        seen.push_back(std::move(what));
        onMain.push_back(std::this_thread::get_id() == main);
    }
    // Hands over the reports so far and leaves both lists empty, so the next call returns just
    // what came after this one.
    std::vector<std::string> take() {
        std::lock_guard lock(m);
        onMain.clear();
        return std::exchange(seen, {});
    }
};

using V = std::vector<std::string>;

struct PrimaryAdsTest : SdkFixture {
    Reports r;
    // Brings the network up for tests that are not about start-up. 0.6 s is long enough, as the
    // start-up test finds it unready at 0.4 s and ready at 0.6 s, and take() then drops the "init"
    // report.
    void start() {
        PrimaryAds::Initialize([this](const InitializationStatus&) { r.add("init"); });
        advance(0.6);
        r.take();
    }
    // Sends the ad's reports to the shared list. Reports carry no ad name, so when two ads are
    // watched a test tells them apart by order.
    template <class Ad> void watch(Ad& ad) {
        ad.OnAdLoaded += [this] { r.add("loaded"); };
        ad.OnAdFailedToLoad += [this](const AdError& e) { r.add("failedToLoad " + std::to_string(e.code)); };
        ad.OnAdOpening += [this] { r.add("opening"); };
        ad.OnAdClosed += [this] { r.add("closed"); };
        ad.OnAdFailedToShow += [this](const AdError& e) { r.add("failedToShow " + std::to_string(e.code)); };
    }
};

}  // namespace

TEST_F(PrimaryAdsTest, StartUpReportsOnWorkerAndExecutorRunsOnMainNextFrame) {
    // Atomic because the report is raised on another thread. The start value -1 matches no real
    // frame, so a callback that did not run is noticed.
    std::atomic<int> actionFrame{-1}, reportFrame{-1};
    std::thread::id actionThread;
    PrimaryAds::Initialize([&](const InitializationStatus& status) {
        r.add(status.ready ? "init ready" : "init not ready");
        reportFrame = static_cast<int>(engine.clock().frameCount);
        // Queued from the worker thread; the action itself runs in a later update on the main
        // thread, which the frame and thread checks below confirm.
        MainThreadExecutor::ExecuteInUpdate([&] {
            actionThread = std::this_thread::get_id();
            actionFrame = static_cast<int>(engine.clock().frameCount);
        });
    });
    advance(0.4);
    EXPECT_TRUE(r.take().empty());
    EXPECT_FALSE(PrimaryAds::isInitialized());
    advance(0.2);
    // Reads seen directly, because take() would also clear onMain, which the next check needs.
    ASSERT_EQ(r.seen, V{"init ready"});
    EXPECT_FALSE(r.onMain[0]) << "the start-up report comes on the network's thread";
    EXPECT_TRUE(PrimaryAds::isInitialized());
    EXPECT_EQ(actionFrame, reportFrame + 1);
    EXPECT_EQ(actionThread, std::this_thread::get_id());
}

TEST_F(PrimaryAdsTest, InterstitialLoadsShowsAndClosesByItself) {
    start();
    InterstitialAd ad("unit-a");
    watch(ad);
    ad.LoadAd(AdRequest::Builder().Build());
    // The two waits bracket the load time: not loaded after 0.9 s, loaded by 1.1 s.
    advance(0.9);
    EXPECT_FALSE(ad.IsLoaded());
    advance(0.2);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(r.take(), V{"loaded"});

    ad.Show();
    auto shown = rt->onScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->network, "primary");
    EXPECT_EQ(shown->kind, "interstitial");
    EXPECT_EQ(shown->id, "unit-a");
    EXPECT_NEAR(shown->timeLeft, 5.0, 1e-9);
    EXPECT_FALSE(ad.IsLoaded()) << "an advert shows once";
    // The ad has 5 s to run, so after 4.9 s it has reported just its opening, and 0.2 s later it
    // has closed without any call from the test.
    advance(4.9);
    EXPECT_EQ(r.take(), V{"opening"});
    advance(0.2);
    EXPECT_FALSE(rt->onScreen());
    EXPECT_EQ(r.take(), V{"closed"});

    ASSERT_EQ(rt->requests().size(), 1u);
    EXPECT_EQ(rt->requests()[0].kind, "interstitial");
    // Nothing was set on the builder, and the network records the request as empty.
    EXPECT_TRUE(rt->requests()[0].empty);
}

TEST_F(PrimaryAdsTest, LoadFailures) {
    struct Case {
        const char* flag;
        bool started;
        const char* unit;
        const char* expected;
    };
    // The last two cases differ only in the list: "dead|u" names two units and includes the one
    // requested, while "dead" does not, so that load succeeds.
    const Case cases[] = {
        {"primary.fillRate=1", false, "u", "failedToLoad 0"},  // network not started yet
        {"primary.fillRate=0", true, "u", "failedToLoad 3"},
        {"primary.noFillUnits=dead|u", true, "u", "failedToLoad 3"},
        {"primary.noFillUnits=dead", true, "u", "loaded"},
    };
    for (const Case& c : cases) {
        Engine fresh;  // a new engine brings fresh services
        // Fetched after the new engine exists, so this is the runtime of fresh and not the
        // fixture's rt.
        SdkRuntime& own = SdkRuntime::get();
        own.configure(certain().withOverrides(c.flag));
        std::vector<std::string> got;
        if (c.started) PrimaryAds::Initialize([](const InitializationStatus&) {});
        // Runs in the unstarted case as well, so the cases differ in whether Initialize was called
        // and not in how much time passed.
        fresh.run(0.6, kFrame);
        InterstitialAd ad(c.unit);
        ad.OnAdLoaded += [&] { got.push_back("loaded"); };
        ad.OnAdFailedToLoad += [&](const AdError& e) { got.push_back("failedToLoad " + std::to_string(e.code)); };
        ad.LoadAd(AdRequest::Builder().Build());
        fresh.run(1.2, kFrame);
        EXPECT_EQ(got, V{c.expected}) << c.flag;
        EXPECT_EQ(ad.IsLoaded(), std::string(c.expected) == "loaded") << c.flag;
    }
}

TEST_F(PrimaryAdsTest, ShowFailsWhenNotLoadedScreenTakenOrNetworkFails) {
    start();
    InterstitialAd a("a"), b("b");
    watch(a);
    watch(b);
    a.Show();  // not loaded
    a.LoadAd(AdRequest::Builder().Build());
    b.LoadAd(AdRequest::Builder().Build());
    advance(1.1);
    // Code 4 is the show attempt made before any load. It comes first although both loads were
    // requested right after it.
    EXPECT_EQ(r.take(), (V{"failedToShow 4", "loaded", "loaded"}));
    a.Show();
    // b is loaded, so the taken screen is what refuses it, with code 5 instead of 4.
    b.Show();  // a is on screen
    frame();
    EXPECT_EQ(r.take(), (V{"opening", "failedToShow 5"}));
    EXPECT_EQ(rt->onScreen()->id, "a");

    with("primary.showFailRate=1");
    InterstitialAd c("c");
    watch(c);
    c.LoadAd(AdRequest::Builder().Build());
    // Six seconds serve two ends: c finishes loading, and a's 5 s run out and free the screen.
    // Otherwise c would be refused with 5 and the forced failure, code 0, would not be seen.
    advance(6);
    r.take();
    c.Show();
    frame();
    EXPECT_EQ(r.take(), V{"failedToShow 0"});
    EXPECT_FALSE(rt->onScreen());
    // A failed show uses up the loaded ad as well.
    EXPECT_FALSE(c.IsLoaded());
}

TEST_F(PrimaryAdsTest, RewardedPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* flag;
        bool viewerCloses;  // at 1 s
        V expected;
        // Seconds from Show until the screen is free again.
        double closesAfter;
    };
    const Case cases[] = {
        {"primary.watchToEnd=1", false, {"opening", "reward", "closed"}, 5.0},
        {"primary.watchToEnd=0", false, {"opening", "closed"}, 2.0},  // gives up at quitTime
        {"primary.watchToEnd=1", true, {"opening", "closed"}, 1.0},
    };
    for (const Case& c : cases) {
        Engine fresh;
        SdkRuntime& own = SdkRuntime::get();
        own.configure(certain().withOverrides(c.flag));
        PrimaryAds::Initialize([](const InitializationStatus&) {});
        fresh.run(0.6, kFrame);
        RewardedAd ad("rw");
        V got;
        ad.OnAdOpening += [&] { got.push_back("opening"); };
        ad.OnUserEarnedReward += [&](const Reward&) { got.push_back("reward"); };
        ad.OnAdClosed += [&] { got.push_back("closed"); };
        ad.LoadAd(AdRequest::Builder().Build());
        fresh.run(1.1, kFrame);
        ASSERT_TRUE(ad.IsLoaded());
        ad.Show();
        // Closing is timed from here. The loop below gives up after 10 s, so an ad that stays open
        // fails the timing check instead of hanging the test.
        double shownAt = own.now();
        if (c.viewerCloses) {
            fresh.run(1.0, kFrame);
            // Closes the ad from the viewer's side at 1 s. Although watchToEnd is 1 in that case,
            // no reward may be reported.
            own.closeAd();
        }
        while (own.onScreen() && own.now() < shownAt + 10) fresh.step(kFrame);
        EXPECT_NEAR(own.now() - shownAt, c.closesAfter, 0.06) << c.flag;
        // One more frame lets the closing reports arrive before the list is compared.
        fresh.step(kFrame);
        EXPECT_EQ(got, c.expected) << c.flag;
    }
}

TEST_F(PrimaryAdsTest, BannersAppearOnceLoadedAndGoWhenDestroyed) {
    start();
    BannerView top("b1", AdSize::SmartBanner(), AdPosition::Top);
    BannerView rect("mrec", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    int rectLoaded = 0;
    rect.OnAdLoaded += [&] { ++rectLoaded; };
    top.LoadAd(AdRequest::Builder().Build());
    rect.LoadAd(AdRequest::Builder().Build());
    // Loading has been requested but is not finished. No Show call follows, so the banner must
    // appear by itself when the load ends.
    EXPECT_FALSE(top.info().visible);
    advance(1.1);
    EXPECT_TRUE(top.info().visible);
    EXPECT_EQ(top.info().width, AdSize::FullWidth);
    EXPECT_EQ(rect.info().position, "BottomLeft");
    EXPECT_EQ(rect.info().height, 250);
    EXPECT_EQ(rectLoaded, 1);

    // Hiding keeps the banner loaded, so Show brings it back at once without another LoadAd.
    rect.Hide();
    EXPECT_FALSE(rect.info().visible);
    EXPECT_TRUE(rect.info().loaded);
    rect.Show();
    EXPECT_TRUE(rect.info().visible);

    top.Destroy();
    auto all = rt->banners();
    // A destroyed banner stays in the runtime's list, marked as destroyed and not visible, so top
    // is still entry 0 and rect entry 1.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].destroyed);
    EXPECT_FALSE(all[0].visible);
    EXPECT_TRUE(all[1].visible);
}

TEST_F(PrimaryAdsTest, SameSeedSameFills) {
    // Returns one character for each of 24 ads, 1 if it loaded and 0 if not. A new engine for each
    // call keeps earlier draws from affecting the result, leaving the seed as the one difference.
    auto fills = [&](int seed) {
        Engine fresh;
        SdkRuntime& own = SdkRuntime::get();
        own.configure(certain().withOverrides("primary.fillRate=0.5,seed=" + std::to_string(seed)));
        PrimaryAds::Initialize([](const InitializationStatus&) {});
        fresh.run(0.6, kFrame);
        // Holding the ads by pointer keeps their addresses fixed while the vector grows and loads
        // are under way.
        std::vector<std::unique_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 24; ++i) {
            ads.push_back(std::make_unique<InterstitialAd>("u" + std::to_string(i)));
            ads.back()->LoadAd(AdRequest::Builder().Build());
        }
        fresh.run(1.1, kFrame);
        std::string pattern;
        for (auto& a : ads) pattern += a->IsLoaded() ? '1' : '0';
        return pattern;
    };
    std::string a = fills(3);
    EXPECT_EQ(a, fills(3));
    EXPECT_NE(a, fills(4));
    // Both outcomes must occur; a pattern of all ones or all zeros would match for the same seed
    // without showing that the seed matters.
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

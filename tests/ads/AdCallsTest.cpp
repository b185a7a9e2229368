/*
 * Drives the ad manager against a simulated SDK runtime and checks what is on screen, which loads
 * were asked for, what was logged and which callbacks ran. A test usually sets its fault flags,
 * boots, starts the adverts, notes how many requests exist, acts, and compares the requests made
 * since. Interstitial and rewarded fallbacks are tables of cases; the tests that repeat a scenario
 * under two conditions build a fresh engine per round. Simulated time moves when a test advances
 * it, so the waits decide which stage of loading or playing is observed.
 */
#include <gtest/gtest.h>

#include <thread>

#include "AdsFixture.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/sdk/PrimaryNetwork.hpp"
#include "platform/sdk/SecondaryNetwork.hpp"

using namespace eng;
using V = std::vector<std::string>;

namespace {

// Case tables are built before a fixture and its settings exist, so they hold short unit names
// that these helpers turn into configured ids while a test runs.
struct AdCallsTest : AdsFixture {
    // "int1", "int2", "int3", "rw" → the configured primary ad unit ids.
    std::string unit(const std::string& name) const {
        if (name == "int1") return settings.Primary_Interstitial_Android;
        if (name == "int2") return settings.Primary_Interstitial2_Android;
        if (name == "int3") return settings.Primary_Interstitial3_Android;
        if (name == "rw") return settings.Primary_Rewarded_Android;
        // Other names pass through unchanged, which lets the tables name secondary units such as
        // "Rewarded_Android" directly.
        return name;
    }
    /// "primary interstitial int1" → the same with the unit's configured id.
    std::string expand(const std::string& s) const {
        // The last word is the unit: in "primary interstitial int1" the last space is at 20, so
        // cut is 21. Without a space, npos + 1 wraps to 0 and the whole string is taken as the
        // unit.
        std::size_t cut = s.rfind(' ') + 1;
        return s.substr(0, cut) + unit(s.substr(cut));
    }
    // Keeps the order of the list, so comparing it with the recorded requests checks their
    // sequence too.
    V expand(const V& list) const {
        V out;
        for (auto& s : list) out.push_back(expand(s));
        return out;
    }
    // Returns a copy of the banner's state at this moment; ask again after a show, hide or load to
    // see the change.
    std::optional<SdkRuntime::BannerInfo> banner(const std::string& id) const {
        for (auto& b : rt->banners())
            if (b.id == id) return b;
        return std::nullopt;
    }
};

// --- Interstitial waterfall -------------------------------------------------------------------

struct WaterfallCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // characters GoogleTest accepts.
    const char* name;
    V emptySlots;       // primary units that never fill
    bool secondaryUp;   // whether the secondary network started
    std::string shown;  // "network id" on screen after the call, "" for nothing
    V requests;         // loads asked for by the call
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const WaterfallCase& c, std::ostream* os) { *os << c.name; }

struct Waterfall : AdCallsTest, ::testing::WithParamInterface<WaterfallCase> {};

TEST_P(Waterfall, ShowsFirstLoadedSlotElseSecondary) {
    const WaterfallCase& c = GetParam();
    std::string noFill;
    // Joins the units with "|" and no leading separator: int1 and int3 become the two configured
    // ids with one bar between them.
    for (auto& s : c.emptySlots) noFill += (noFill.empty() ? "" : "|") + unit(s);
    with("primary.noFillUnits=" + noFill + ",secondary.initFails=" + (c.secondaryUp ? "false" : "true"));
    boot();
    startAds();
    // Start-up has already asked for adverts; counting them here leaves the loads caused by the
    // call below.
    std::size_t before = rt->requests().size();

    VorlixAdHandler::showSuccessInterstitial();

    auto shown = rt->onScreen();
    EXPECT_EQ(shown ? shown->network + " " + shown->id : "", c.shown.empty() ? "" : expand(c.shown));
    EXPECT_EQ(requestsFrom(before), expand(c.requests));
    // The message is expected when neither network could show; a secondary advert on screen must
    // not log it.
    EXPECT_EQ(Debug::contains("No Interstital was Loaded"), !c.secondaryUp && c.shown.empty());
}

// A loaded slot further down is shown without asking again for the empty ones before it. When the
// three primary slots are empty they are requested again, and a secondary network that is down
// gets its own request ahead of them.
INSTANTIATE_TEST_SUITE_P(
    AdCalls, Waterfall,
    ::testing::Values(
        WaterfallCase{"AllLoaded", {}, true, "primary int1", {}},
        WaterfallCase{"OnlySlot2", {"int1", "int3"}, true, "primary int2", {}},
        WaterfallCase{"OnlySlot3", {"int1", "int2"}, true, "primary int3", {}},
        WaterfallCase{"AllEmptySecondaryUp", {"int1", "int2", "int3"}, true, "secondary Interstitial_Android",
                      {"primary interstitial int1", "primary interstitial int2", "primary interstitial int3"}},
        WaterfallCase{"AllEmptySecondaryDown", {"int1", "int2", "int3"}, false, "",
                      {"secondary interstitial Interstitial_Android", "primary interstitial int1",
                       "primary interstitial int2", "primary interstitial int3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdCallsTest, DismissedSlotLoadsItsNextAdvert) {
    boot();
    startAds();
    std::size_t before = rt->requests().size();
    ads().showInterstitial();
    advance(5.2);  // closes by itself after 5 s; the close reaches the manager a frame later
    // One request in total: the dismissed slot reloads, and the other two, still holding their
    // adverts, are left alone.
    EXPECT_EQ(requestsFrom(before), V{"primary interstitial " + unit("int1")});
    advance(1.1);
    EXPECT_TRUE(ads().interstitial1->IsLoaded());
}

// The adverts are not started here, so even the failure callback must stay silent, unlike the case
// where the networks are up but have nothing to show.
TEST_F(AdCallsTest, BeforeStartUpNothingShowsAndNoCallbackRuns) {
    boot();
    int calls = 0;
    ads().ShowRewardedAd([&] { ++calls; }, [&] { ++calls; });
    ads().showInterstitial();
    advance(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(rt->onScreen());
    EXPECT_TRUE(rt->requests().empty());
    EXPECT_TRUE(Debug::contains("interstitial1 is not created yet"));
}

// --- Rewarded -------------------------------------------------------------------------------------

struct RewardCase {
    const char* name;
    bool primaryEmpty;
    // Extra runtime settings as "key=value", empty for none.
    std::string flag;
    std::string shownNetwork;  // "" for nothing on screen
    int successes, fails;
    V requests;  // loads asked for from the call until the video is over
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

struct Rewarded : AdCallsTest, ::testing::WithParamInterface<RewardCase> {};

TEST_P(Rewarded, PaysExactlyAsTheNetworksReport) {
    const RewardCase& c = GetParam();
    std::string flag = c.flag;
    // With an empty flag the setting string starts with a comma, so the parser has to accept an
    // empty first entry.
    if (c.primaryEmpty) flag += ",primary.noFillUnits=" + unit("rw");
    with(flag);
    boot();
    startAds();
    std::size_t before = rt->requests().size();
    int successes = 0, fails = 0;
    bool allOnMain = true;
    // Callbacks compare their thread with this one; the &= keeps a single call from a wrong thread
    // visible to the final check.
    const auto main = std::this_thread::get_id();

    ads().ShowRewardedAd([&] { ++successes, allOnMain &= std::this_thread::get_id() == main; },
                         [&] { ++fails, allOnMain &= std::this_thread::get_id() == main; });
    // Checked before time moves, so a failure must be reported synchronously; the same count is
    // checked again after the video to catch a late or repeated report.
    EXPECT_EQ(fails, c.fails) << "a failure is told before the call returns";
    auto shown = rt->onScreen();
    EXPECT_EQ(shown ? shown->network : "", c.shownNetwork);
    advance(6);

    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(fails, c.fails);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(requestsFrom(before), expand(c.requests));
}

// The networks differ on purpose in these rows: leaving the primary video early pays nothing,
// while a skipped secondary one still pays. A secondary show that fails runs neither callback,
// whereas having no advert at all runs the failure callback once and asks for the primary again.
INSTANTIATE_TEST_SUITE_P(
    AdCalls, Rewarded,
    ::testing::Values(
        RewardCase{"PrimaryWatched", false, "", "primary", 1, 0, {"primary rewarded rw"}},
        RewardCase{"PrimaryDismissedBeforeReward", false, "primary.watchToEnd=0", "primary", 0, 0, {"primary rewarded rw"}},
        RewardCase{"SecondaryStandsIn", true, "", "secondary", 1, 0, {"secondary rewarded Rewarded_Android"}},
        RewardCase{"SecondarySkippedStillPays", true, "secondary.watchToEnd=0", "secondary", 1, 0,
                   {"secondary rewarded Rewarded_Android"}},
        RewardCase{"SecondaryShowFailurePaysNothing", true, "secondary.showFailRate=1", "", 0, 0, {}},
        RewardCase{"NothingAnywhere", true, "secondary.initFails=true", "", 0, 1, {"primary rewarded rw"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A race component that asks for a reward and may be gone before the video ends.
int g_coins = 0;
// The coins live outside the component so they can be read after it is destroyed. From a start of
// 0, a reward gives 500 and a failure -1, so the three outcomes cannot be confused.
struct RewardProbe : Component {
    int mine = 0;
    void ask() { AdCalls::instance->ShowRewardedAd(*this, &RewardProbe::testReward, &RewardProbe::handleRewardFail); }
    void testReward() { ++mine, g_coins += 500; }
    void handleRewardFail() { g_coins = -1; }
};

TEST_F(AdCallsTest, RewardArrivingAfterItsSceneWasReplacedDoesNothing) {
    // The round that keeps the scene is the control: it proves the reward does arrive, so 0 coins
    // in the other round comes from the scene change.
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "race scene replaced during the video" : "race scene kept");
        Engine fresh;
        SdkRuntime::get().configure(rt->settings());
        GameConstants::resetToInitial();
        fresh.registerScene("Boot", [this](Scene& s) { settings.applyTo(s.CreateGameObject("AdCalls").AddComponent<AdCalls>()); });
        fresh.registerScene("GamePlay", [](Scene& s) { s.CreateGameObject("race").AddComponent<RewardProbe>(); });
        fresh.registerScene("MainMenu", [](Scene&) {});
        fresh.loadSceneNow("Boot");
        VorlixAdHandler::initializeSDK(true);
        fresh.run(3, kFrame);
        fresh.loadSceneNow("GamePlay");
        g_coins = 0;
        Object::FindObjectOfType<RewardProbe>()->ask();
        // The scene is replaced after 1 second, with the video still running; the 5 seconds that
        // follow carry it past its end.
        fresh.run(1, kFrame);
        if (leave) SceneManager::LoadScene("MainMenu");
        fresh.run(5, kFrame);
        EXPECT_EQ(g_coins, leave ? 0 : 500);
    }
}

// --- Banners ----------------------------------------------------------------------------------------

TEST_F(AdCallsTest, MediumRectangleShowsOnlyOnceLoadedAndWhenAskedFor) {
    boot();
    // Initialised directly so that the test can stop between the request and the load.
    VorlixAdHandler::initializeSDK(true);
    advance(0.7);  // started and requested, not loaded yet
    VorlixAdHandler::showMREC();
    auto rect = banner(settings.Primary_Big_Banner_Android);
    // Stops the test here if the banner is missing, since the lines below dereference the
    // optional.
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->width, 300);
    EXPECT_EQ(rect->height, 250);
    EXPECT_EQ(rect->position, "BottomLeft");
    EXPECT_FALSE(ads().isBigBannerLoaded);
    advance(1.2);
    EXPECT_TRUE(ads().isBigBannerLoaded);
    EXPECT_TRUE(Debug::contains("Big Banner Ad Loaded"));
    EXPECT_FALSE(banner(settings.Primary_Big_Banner_Android)->visible) << "hidden once loaded; the early show did nothing";
    // The same call now takes effect, because the rectangle has finished loading.
    VorlixAdHandler::showMREC();
    EXPECT_TRUE(banner(settings.Primary_Big_Banner_Android)->visible);
    VorlixAdHandler::hideMREC();
    EXPECT_FALSE(banner(settings.Primary_Big_Banner_Android)->visible);
}

TEST_F(AdCallsTest, SecondBannerOnlyWithTwoBannersAndRemoveBannerTakesWhatExists) {
    for (bool two : {false, true}) {
        SCOPED_TRACE(two ? "TwoBanners set" : "TwoBanners clear");
        Engine fresh;
        SdkRuntime& own = SdkRuntime::get();
        own.configure(rt->settings());
        GameConstants::resetToInitial();
        fresh.registerScene("Boot", [&](Scene& s) {
            AdCalls& a = s.CreateGameObject("AdCalls").AddComponent<AdCalls>();
            settings.applyTo(a);
            // Set after applyTo so that this round's value is the one the manager starts with.
            a.TwoBanners = two;
        });
        fresh.loadSceneNow("Boot");
        VorlixAdHandler::initializeSDK(true);
        fresh.run(3, kFrame);
        auto all = own.banners();  // banner 1, medium rectangle, banner 2
        // Fatal on a wrong count, because the checks below index the list, and index 2 exists when
        // the second banner is on.
        ASSERT_EQ(all.size(), two ? 3u : 2u);
        EXPECT_EQ(all[0].id, settings.Primary_Banner_Android1);
        EXPECT_EQ(all[0].position, eng::adPositionName(settings.bannerPosition1));
        EXPECT_EQ(all[0].width, 320);
        EXPECT_TRUE(all[0].visible) << "a regular banner shows itself once loaded";
        EXPECT_EQ(Debug::count("Banner Ad 2 Req") > 0, two);
        EXPECT_EQ(AdCalls::instance->bannerView2 != nullptr, two);

        VorlixAdHandler::hideBanner();
        // The list is a copy, so it is fetched again. Removed banners stay in it marked as
        // destroyed, which keeps the indices valid.
        all = own.banners();
        EXPECT_TRUE(all[0].destroyed);
        EXPECT_FALSE(all[1].destroyed) << "the medium rectangle stays";
        if (two) {
            EXPECT_TRUE(all[2].destroyed);
        }
        // Empties the log so that one round's "Banner Ad 2 Req" lines cannot count in another.
        Debug::clear();
    }
}

// --- The single instance and test mode ------------------------------------------------------------

TEST_F(AdCallsTest, SecondAdManagerDestroysItselfAndTheFirstKeepsItsAdverts) {
    boot();
    startAds();
    // Kept as a plain pointer to compare identity: after Boot is entered again, the instance must
    // be this very object.
    AdCalls* first = AdCalls::instance.get();
    ASSERT_TRUE(first->interstitial1->IsLoaded());
    engine.loadSceneNow("ModeSelection");
    engine.loadSceneNow("Boot");  // the scene that holds the manager, entered again
    // Lets a frame pass before counting, so the duplicate manager has had its chance to go.
    frame();
    EXPECT_EQ(AdCalls::instance.get(), first);
    EXPECT_EQ(Object::FindObjectsOfType<AdCalls>().size(), 1u);
    EXPECT_TRUE(first->interstitial1->IsLoaded());
}

TEST_F(AdCallsTest, TestModeUsesTestUnitsExceptSlots2And3) {
    ASSERT_TRUE(engine.loadSceneNow("Boot"));
    // The scene is loaded by hand so that the flag is set before the first frame and before the
    // adverts start.
    ads().TestAds = true;
    frame();
    startAds();
    // Counting from 0 takes in the requests made since the engine started, and asked() looks for
    // an exact match wherever it stands among them.
    V loads = requestsFrom(0);
    auto asked = [&](const std::string& s) { return std::find(loads.begin(), loads.end(), s) != loads.end(); };
    EXPECT_TRUE(asked("primary interstitial " + settings.testInterstitialId));
    EXPECT_TRUE(asked("primary interstitial " + settings.Primary_Interstitial2_Android));
    EXPECT_TRUE(asked("primary interstitial " + settings.Primary_Interstitial3_Android));
    EXPECT_TRUE(asked("primary rewarded " + settings.testRewardedId));
    EXPECT_TRUE(asked("primary banner " + settings.testBannerId));
    // Proves that the test unit replaces slot 1's configured unit and is not requested alongside
    // it.
    EXPECT_FALSE(asked("primary interstitial " + settings.Primary_Interstitial_Android));
    EXPECT_TRUE(rt->secondary().testMode());
    for (const auto& r : rt->requests()) EXPECT_TRUE(r.empty) << "requests carry no targeting";
}

}  // namespace

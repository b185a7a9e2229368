/*
 * Drives the secondary ad network through consent, start-up, loading and showing, and compares
 * what its listeners were told, in order, with the expected lines of text. Requests go through the
 * static SecondaryAds calls, simulated time is moved on with advance or frame, and the reports
 * gathered by a Recorder are then read. The normal order is Initialize, wait, Load, wait, Show;
 * the failure tests break that order or set runtime flags that force an error. Error codes are
 * recorded as their integer values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SdkFixture.hpp"
#include "platform/sdk/SecondaryAds.hpp"
#include "platform/sdk/SecondaryNetwork.hpp"

using namespace eng;

namespace {

using V = std::vector<std::string>;

// Records every report in one line of text each.
struct Recorder : SecondaryInitListener, SecondaryLoadListener, SecondaryShowListener {
    V seen;
    void OnInitializationComplete() override { seen.push_back("init"); }
    void OnInitializationFailed(SecondaryInitError, const std::string& m) override { seen.push_back("initFailed " + m); }
    void OnPlacementLoaded(const std::string& p) override { seen.push_back("loaded " + p); }
    void OnPlacementFailedToLoad(const std::string& p, SecondaryLoadError e, const std::string&) override {
        seen.push_back("loadFailed " + p + " " + std::to_string(static_cast<int>(e)));
    }
    void OnShowFailure(const std::string& p, SecondaryShowError e, const std::string&) override {
        seen.push_back("showFailed " + p + " " + std::to_string(static_cast<int>(e)));
    }
    void OnShowStart(const std::string& p) override { seen.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { seen.push_back("click " + p); }
    void OnShowComplete(const std::string& p, ShowCompletionState s) override {
        seen.push_back("complete " + p + " " + std::string(completionName(s)));
    }
    // Hands over the lines and leaves the list empty, so each expectation covers only the reports
    // made since the previous take.
    V take() { return std::exchange(seen, {}); }
};

const std::string kRew = "Rewarded_Android";
const std::string kInt = "Interstitial_Android";

struct SecondaryAdsTest : SdkFixture {
    Recorder r;
    // Allows 0.6 s for the start-up and 1.1 s for the load, then drops their reports, so that a
    // test's first take begins with the show. It asserts nothing itself, so a failed load surfaces
    // only in the caller's own checks.
    void startAndLoad(const std::string& placement) {
        SecondaryAds::Initialize("game-1", false, &r);
        advance(0.6);
        SecondaryAds::Load(placement, &r);
        advance(1.1);
        r.take();
    }
};

}  // namespace

TEST_F(SecondaryAdsTest, ConsentRecordCountsOnlyWhenHandedOverBeforeStartUp) {
    MetaData consent("gdpr");
    consent.Set("consent", false);
    SecondaryAds::SetMetaData(consent);
    SecondaryAds::Initialize("game-1", true, &r);
    // Same category and key, handed over after Initialize was called but before its report: the
    // live record changes to "true" while the value captured at Initialize stays "false".
    MetaData later("gdpr");
    later.Set("consent", "true");
    SecondaryAds::SetMetaData(later);
    advance(0.6);
    EXPECT_EQ(r.take(), V{"init"});
    SecondaryNetwork& net = rt->secondary();
    EXPECT_EQ(net.valueAtInitialize("gdpr", "consent"), "false");
    EXPECT_EQ(net.metaData()[0].Get("consent"), "true");
    EXPECT_TRUE(net.testMode());
    EXPECT_EQ(net.gameId(), "game-1");

    SecondaryAds::Initialize("game-2", false, &r);  // a second start is ignored
    advance(1);
    EXPECT_TRUE(r.take().empty());
    EXPECT_EQ(net.gameId(), "game-1");
    // The ignored start still counts as a call, though it changes no game id and sends no report.
    EXPECT_EQ(net.initializeCalls(), 2);
}

TEST_F(SecondaryAdsTest, StartUpFailures) {
    struct Case {
        const char* flag;
        std::string gameId;
        std::string expected;
    };
    const Case cases[] = {
        {"secondary.initFails=true", "game-1", "initFailed the network could not start"},
        {"secondary.initFails=false", "", "initFailed the game id is empty"},
    };
    for (const Case& c : cases) {
        Engine fresh;
        SdkRuntime::get().configure(certain().withOverrides(c.flag));
        Recorder rec;
        SecondaryAds::Initialize(c.gameId, false, &rec);
        SecondaryAds::Load(kRew, &rec);  // before the start-up has completed
        fresh.run(2, kFrame);
        // The early Load is refused with code 0 and reported ahead of the start-up failure, so the
        // order is checked as well as the text.
        EXPECT_EQ(rec.seen, (V{"loadFailed " + kRew + " 0", c.expected}));
        EXPECT_FALSE(SecondaryAds::isInitialized());
    }
}

TEST_F(SecondaryAdsTest, ShownPlacementCompletesOrIsSkipped) {
    struct Case {
        const char* flag;
        std::string state;
        double length;
    };
    // The length is the time from Show to the final report. The checks fall 0.1 s either side of
    // it: 4.9 s and 5.1 s for a watched ad, 1.9 s and 2.1 s for a skipped one.
    const Case cases[] = {{"secondary.watchToEnd=1", "COMPLETED", 5.0}, {"secondary.watchToEnd=0", "SKIPPED", 2.0}};
    for (const Case& c : cases) {
        with(c.flag);
        startAndLoad(kRew);
        ASSERT_TRUE(rt->secondary().isReady(kRew));
        SecondaryAds::Show(kRew, &r);
        EXPECT_FALSE(rt->secondary().isReady(kRew)) << "one load serves one show";
        ASSERT_TRUE(rt->onScreen());
        EXPECT_EQ(rt->onScreen()->kind, "rewarded");
        rt->clickAd();
        advance(c.length - 0.1);
        EXPECT_EQ(r.take(), (V{"start " + kRew, "click " + kRew}));
        advance(0.2);
        EXPECT_EQ(r.take(), V{"complete " + kRew + " " + c.state});
    }
}

TEST_F(SecondaryAdsTest, ShowFailures) {
    startAndLoad(kInt);
    SecondaryAds::Show(kRew, &r);  // never loaded
    SecondaryAds::Show("Banner_Android", &r);
    with("secondary.showFailRate=1");
    SecondaryAds::Show(kInt, &r);
    frame();
    // Code 1 is for a placement that was not loaded, 2 for a name that is not one of the network's
    // placements, and 4 for a loaded placement whose show is forced to fail.
    EXPECT_EQ(r.take(), (V{"showFailed " + kRew + " 1", "showFailed Banner_Android 2", "showFailed " + kInt + " 4"}));
    EXPECT_FALSE(rt->onScreen());
}

TEST_F(SecondaryAdsTest, FreedListenerIsNotCalled) {
    SecondaryAds::Initialize("game-1", false, &r);
    advance(0.6);
    auto gone = std::make_unique<Recorder>();
    SecondaryAds::Load(kRew, gone.get());
    gone.reset();
    advance(1.1);  // the load report finds no listener; the placement still loaded
    EXPECT_TRUE(rt->secondary().isReady(kRew));
}

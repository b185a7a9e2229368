/*
 * Takes the ad handler through consent, scene changes and quitting on the fixture's engine, then
 * checks what the two networks and the analytics log received. The tests let simulated time pass
 * after initializeSDK before they look at the results.
 */
#include <gtest/gtest.h>

#include "AdsFixture.hpp"
#include "platform/sdk/PrimaryNetwork.hpp"
#include "platform/sdk/SecondaryNetwork.hpp"

using namespace eng;

namespace {

struct VorlixAdHandlerTest : AdsFixture {
    std::vector<std::string> designIds() const {
        std::vector<std::string> out;
        for (auto& e : analytics())
            if (e["kind"] == "design") out.push_back(e["id"]);
        return out;
    }
};

// The first answer counts: the later call with true neither starts a network again nor changes the
// consent value, which stays "false".
TEST_F(VorlixAdHandlerTest, DeclineThenAcceptStartsOnceWithoutConsent) {
    boot();
    VorlixAdHandler::initializeSDK(false);
    VorlixAdHandler::initializeSDK(true);
    advance(3);
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    EXPECT_EQ(rt->primary().initializeCalls(), 1);
    EXPECT_EQ(rt->secondary().initializeCalls(), 1);
    EXPECT_EQ(rt->secondary().valueAtInitialize("gdpr", "consent"), "false");
    EXPECT_EQ(rt->secondary().gameId(), settings.SecondaryIdAndroid);
    auto lines = analytics();
    // An assertion that stops the test, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << "analytics starts once, whatever the answer";
    EXPECT_EQ(lines[0]["kind"], "session_start");
    EXPECT_TRUE(ads().interstitial1->IsLoaded());
}

TEST_F(VorlixAdHandlerTest, QuittingNamesTheActiveScene) {
    boot();
    VorlixAdHandler::RunOnStart();
    VorlixAdHandler::RunOnStart();  // subscribes once
    startAds();
    // The exit event takes its name from the scene active at quitting, so this load has to come
    // before quit.
    engine.loadSceneNow("ModeSelection");
    frame();
    engine.quit();
    EXPECT_EQ(designIds(), std::vector<std::string>{"GameExitted:ModeSelection:1"});
}

// There is no boot() here, so the scene comes up without an ad manager. The ad calls then log a
// message and return, and the primary network is not initialised.
TEST_F(VorlixAdHandlerTest, MissingAdManagerIsReportedAndAnalyticsStillStarts) {
    engine.loadSceneNow("ModeSelection");
    VorlixAdHandler::initializeSDK(true);
    VorlixAdHandler::showPlayButtonInterstitial();
    VorlixAdHandler::showMREC();
    advance(1);
    EXPECT_TRUE(Debug::contains("no ad manager"));
    EXPECT_TRUE(AnalyticsService::isInitialized());
    EXPECT_EQ(rt->primary().initializeCalls(), 0);
}

}  // namespace

#pragma once
// The game's own scenes on a fresh data folder and fresh game state, the simulated ad networks on certain
// behaviour (everything fills and shows), and helpers that work the menus as a player would: load a scene,
// press a button by name or path, let game time pass, read what is shown and what is stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ads/AdCalls.hpp"
#include "ads/VorlixAdHandler.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/kits/DailyRewards.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "platform/ui/UiDriver.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

class MenuFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        eng::PlayerPrefs::close();
        eng::Debug::clear();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
        GameConstants::loadStoreLinks();
        eng::DailyRewards::offeredThisRun = false;
        eng::SdkSettings s;
        s.placements = {{"Interstitial_Android", "interstitial"}, {"Rewarded_Android", "rewarded"}};
        eng::SdkRuntime::get().configure(s);
        GameScenes::registerAll(engine);
        // The main menu's promotion tiles ask the network; the tests here do not wait for it.
        eng::WebClient::get().limits.connectTimeoutMs = 50;
        eng::WebClient::get().limits.totalTimeoutMs = 100;
    }
    void TearDown() override {
        eng::DailyRewards::clock = &eng::DailyRewards::systemClock;
        eng::AnalyticsService::reset();
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
    }

    /// Loads a scene and runs its first frame (its start step).
    void open(const std::string& scene) {
        ASSERT_TRUE(engine.loadSceneNow(scene));
        frame();
    }
    void frame() { engine.step(kFrame); }
    void advance(double seconds) {
        for (long n = std::lround(seconds / kFrame); n > 0; --n) frame();
    }
    /// Presses a shown button and runs the frame in which its scene change, if any, happens.
    void press(const std::string& button) {
        ASSERT_TRUE(eng::UiDriver::press(button)) << button;
        frame();
    }
    std::string scene() const { return eng::SceneManager::activeSceneName(); }
    static bool shown(const std::string& name) { return eng::UiDriver::isShown(name); }
    static std::string text(const std::string& name) { return eng::UiDriver::text(name); }
    static int stored(const std::string& key, int def = -1) { return eng::PlayerPrefs::GetInt(key, def); }
    static void store(const std::string& key, int v) {
        eng::PlayerPrefs::SetInt(key, v);
        eng::PlayerPrefs::Save();
    }

    /// The ad manager of the splash screen, started with consent, every advert loaded.
    void startAds() {
        open("Splash");
        VorlixAdHandler::initializeSDK(true);
        advance(2.5);  // the splash screen leaves at 3 s
    }
    bool mrecVisible() const {
        AdCalls* ads = AdCalls::instance.get();
        return ads && ads->BigBannerView && ads->BigBannerView->info().visible;
    }
    static bool fullScreenAdvert() { return eng::SdkRuntime::get().onScreen().has_value(); }

    eng::Engine engine;
    eng::PrivateDataDir data{"menus"};
    std::filesystem::path dir = data.path();
};

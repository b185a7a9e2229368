#pragma once
// The game's own scenes in an app that a test can restart (a fresh engine, the shared game state back to
// its initial values, the preference store read again from disk, the services forgotten), on a fresh
// data folder, with the simulated ad networks on certain behaviour (everything fills and shows, every
// viewer stays to the end unless the test closes the advert) and consent given on the splash screen,
// which holds the ad manager. Races are ridden as a player rides them: the autopilot on the on-screen
// controls, or a bike left standing until the time is up; panels are worked by their buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdCalls.hpp"
#include "ads/VorlixAdHandler.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsLog.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "platform/ui/UiDriver.hpp"
#include "platform/web/WebClient.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelTable.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

class PlayedRace : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    eng::PrivateDataDir data{"played"};
    std::unique_ptr<eng::Engine> engine;

    void SetUp() override {
        freshProcess();
        launch();
    }
    void TearDown() override {
        engine.reset();
        freshProcess();
    }

    /// The player quits the game and starts it again.
    void restartApp() {
        engine->quit();
        engine.reset();
        freshProcess();
        launch();
    }

    /// Into the race of `level` of `mode` on bike 1 and rider 1, as the rider showroom leaves for it, and
    /// its first frame (the start step).
    void enterRace(int mode = 1, int level = 1) {
        GameConstants::activeMode = mode;
        GameConstants::activeLevel = level;
        GameConstants::activeCharacter = 1;
        GameConstants::activePlayer = 1;
        ASSERT_TRUE(engine->loadSceneNow("GamePlay"));
        frame();
    }

    /// Rides the race with the autopilot (`ride`) or leaves the bike standing, until a result panel shows
    /// or well past the time limit: "won", "lost" or "none".
    std::string raceToResult(bool ride) {
        auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
        auto* pilot = eng::Object::FindObjectOfType<Autopilot>(true);
        if (!gpm || !pilot) return "not in a race";
        pilot->setEnabled(ride);
        const double cap = LevelTable::get().timeLimit(GameConstants::activeLevel) + 30;
        for (long n = std::lround(cap / kFrame); n > 0; --n) {
            frame();
            if (gpm->levelCompletePanel->activeInHierarchy()) return "won";
            if (gpm->levelFailPanel->activeInHierarchy()) return "lost";
        }
        return "none";
    }

    void frame() { engine->step(kFrame); }
    void advance(double seconds) {
        for (long n = std::lround(seconds / kFrame); n > 0; --n) frame();
    }
    /// Presses a shown button and runs the frame in which its scene change, if any, happens.
    void press(const std::string& button) {
        ASSERT_TRUE(eng::UiDriver::press(button)) << button;
        frame();
    }
    static bool shown(const std::string& name) { return eng::UiDriver::isShown(name); }
    std::string scene() const { return eng::SceneManager::activeSceneName(); }

    /// The kind of the full-screen advert on screen ("interstitial", "rewarded"), "" for none.
    static std::string advertOnScreen() {
        auto ad = eng::SdkRuntime::get().onScreen();
        return ad ? ad->kind : "";
    }
    /// The viewer closes the full-screen advert, and the close reaches the game.
    void closeAdvert() {
        eng::SdkRuntime::get().closeAd();
        frame();
    }
    static bool mrecVisible() {
        AdCalls* ads = AdCalls::instance.get();
        return ads && ads->BigBannerView && ads->BigBannerView->info().visible;
    }

    /// The ad facade's operations called since the developer log was last cleared, in order.
    static std::vector<std::string> facadeCalls() {
        const std::string prefix = VorlixAdHandler::kLogPrefix;
        std::vector<std::string> out;
        for (const eng::LogLine& l : eng::Debug::lines())
            if (l.text.starts_with(prefix)) out.push_back(l.text.substr(prefix.size()));
        return out;
    }
    /// The design event ids sent so far in this data folder.
    static std::vector<std::string> designEvents() {
        std::vector<std::string> ids;
        for (auto& e : eng::AnalyticsLog::read(eng::AnalyticsService::file()).events)
            if (e.value("kind", "") == "design") ids.push_back(e["id"].get<std::string>());
        return ids;
    }

private:
    /// What a new process of the app starts from: nothing in memory, the store on disk.
    static void freshProcess() {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        eng::Debug::clear();
        GameConstants::resetToInitial();
        GameConstants::loadStoreLinks();
    }
    void launch() {
        engine = std::make_unique<eng::Engine>();
        eng::SdkSettings certain;
        certain.placements = {{"Interstitial_Android", "interstitial"}, {"Rewarded_Android", "rewarded"}};
        eng::SdkRuntime::get().configure(certain);
        // The main menu's promotion tiles ask the network; nothing here waits for them.
        eng::WebClient::get().limits.connectTimeoutMs = 50;
        eng::WebClient::get().limits.totalTimeoutMs = 100;
        GameScenes::registerAll(*engine);
        eng::Application::runStartHooks();
        ASSERT_TRUE(engine->loadSceneNow("Splash"));
        frame();
        VorlixAdHandler::initializeSDK(true);
        advance(2.5);  // every advert loaded; the splash screen leaves at 3 s
    }
};

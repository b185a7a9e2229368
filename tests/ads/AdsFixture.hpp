#pragma once
// The ad manager on a boot scene with the shipped settings, the simulated networks on certain behaviour
// (everything fills, shows and is watched to the end; start-up 0.5 s, loads 1 s, shows 5 s), a fresh data
// folder and fresh game state. Tests change the behaviour for their case and step the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdCalls.hpp"
#include "ads/AdSettings.hpp"
#include "ads/VorlixAdHandler.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/sdk/AnalyticsLog.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "state/GameConstants.hpp"

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Debug::clear();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
        settings = AdSettings::load();
        rt = &eng::SdkRuntime::get();
        eng::SdkSettings s;
        s.placements = {{settings.myIntPlacementId, "interstitial"}, {settings.myRewPlacementId, "rewarded"}};
        rt->configure(s);
        engine.registerScene("Boot", [this](eng::Scene& scene) {
            settings.applyTo(scene.CreateGameObject("AdCalls").AddComponent<AdCalls>());
        });
        engine.registerScene("ModeSelection", [](eng::Scene&) {});
    }
    void TearDown() override {
        eng::AnalyticsService::reset();
    }

    /// Changes the networks' behaviour through the command-line form.
    void with(const std::string& flag) { rt->configure(rt->settings().withOverrides(flag)); }
    void advance(double seconds) { engine.run(seconds, kFrame); }
    void frame() { engine.step(kFrame); }
    /// Opens the boot scene (the ad manager is created and started).
    void boot() {
        ASSERT_TRUE(engine.loadSceneNow("Boot"));
        frame();
    }
    /// Answers the consent dialog and lets both networks start and load everything.
    void startAds(bool consent = true) {
        VorlixAdHandler::initializeSDK(consent);
        advance(3);
    }
    AdCalls& ads() { return *AdCalls::instance; }
    /// Loads asked of the networks from request number `from` on, as "network kind id".
    std::vector<std::string> requestsFrom(std::size_t from) const {
        std::vector<std::string> out;
        auto all = rt->requests();
        for (std::size_t i = from; i < all.size(); ++i)
            out.push_back(all[i].network + " " + all[i].kind + " " + all[i].id);
        return out;
    }
    std::vector<nlohmann::json> analytics() const {
        return eng::AnalyticsLog::read(eng::AnalyticsService::file()).events;
    }

    static constexpr double kFrame = 0.05;
    eng::Engine engine;
    eng::SdkRuntime* rt = nullptr;
    AdSettings settings;
    eng::PrivateDataDir data{"ads"};
    std::filesystem::path dir = data.path();
};

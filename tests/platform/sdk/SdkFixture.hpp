#pragma once
// An engine with the simulated services on plain, certain behaviour (everything fills, shows and is
// watched to the end) and a fresh temporary data folder; tests change the settings for their case and
// move time by stepping the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"

class SdkFixture : public ::testing::Test {
protected:
    static eng::SdkSettings certain() {
        eng::SdkSettings s;
        s.placements = {{"Interstitial_Android", "interstitial"}, {"Rewarded_Android", "rewarded"}};
        return s;
    }

    void SetUp() override {
        eng::Debug::clear();
        eng::AnalyticsService::reset();
        rt = &eng::SdkRuntime::get();
        rt->configure(certain());
    }
    void TearDown() override {
        eng::AnalyticsService::reset();
    }
    /// Changes the behaviour through the command-line form, as a tester would.
    void with(const std::string& flag) { rt->configure(rt->settings().withOverrides(flag)); }
    void advance(double seconds) { engine.run(seconds, kFrame); }
    void frame() { engine.step(kFrame); }

    static constexpr double kFrame = 0.05;
    eng::Engine engine;
    eng::SdkRuntime* rt = nullptr;
    eng::PrivateDataDir data{"sdk"};
    std::filesystem::path dir = data.path();
};

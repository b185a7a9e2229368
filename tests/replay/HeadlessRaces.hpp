/*
 * Gives replay tests a fixture that runs a race from options to result. The state it resets is
 * shared by the process, so fresh() runs before each race and after each test, while files in the
 * data folder stay for the next race.
 */
#pragma once
// Whole headless races for replay tests: each in a fresh engine and game state, on a data folder of the
// test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "app/RaceRunner.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "state/GameConstants.hpp"

class HeadlessRaces : public ::testing::Test {
protected:
    explicit HeadlessRaces(const std::string& tag) : data(tag) {}

    eng::PrivateDataDir data;
    // Initialised from the member above, so the two must keep this order.
    std::filesystem::path dir = data.path();

    void TearDown() override { fresh(); }
    static void fresh() {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
    }
    // The engine lives only for this call: scene objects must not be used after it, only the
    // returned result.
    static RaceRunner::Result race(RaceRunner::Options o) {
        fresh();
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner runner(engine, std::move(o));
        return runner.run([](const std::string&) {});
    }
    static RaceRunner::Options autopilot(int mode, int level, std::uint64_t seed = 1) {
        RaceRunner::Options o;
        o.mode = mode;
        o.level = level;
        o.seed = seed;
        o.autopilot = true;
        return o;
    }
};

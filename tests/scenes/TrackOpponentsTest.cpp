// The opponents' tuning per level: they get faster with the level, from easy (slower than a good rider)
// to hard (most of them faster), snow scales their speed, and a damaged file names its bad field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "TrackDesign.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Paths.hpp"
#include "scenes/TrackOpponents.hpp"

using nlohmann::json;

TEST(TrackOpponents, OpponentsGetFasterWithTheLevel) {
    TrackOpponents o = TrackOpponents::load();
    std::set<std::string> names(o.names().begin(), o.names().end());
    EXPECT_EQ(names.size(), 4u);
    for (int racer = 0; racer < TrackOpponents::kRacers; ++racer)
        for (int level = 2; level <= 16; ++level) {
            auto now = o.racers(1, level)[racer], before = o.racers(1, level - 1)[racer];
            EXPECT_GT(now.maximumSpeed, before.maximumSpeed) << now.name << " level " << level;
            EXPECT_GE(now.torqueScale, before.torqueScale) << now.name << " level " << level;
        }
    auto fastest = [](const std::vector<TrackOpponents::Racer>& r) {
        return std::max_element(r.begin(), r.end(), [](auto& a, auto& b) { return a.maximumSpeed < b.maximumSpeed; })->maximumSpeed;
    };
    // Level 1: even the fastest is capped below a good rider's average; level 16: every one of them is
    // capped well above it, so a podium takes a fast, clean ride.
    EXPECT_LT(fastest(o.racers(1, 1)), trackdesign::kGoodRiderKmh);
    for (auto& r : o.racers(2, 16)) EXPECT_GT(r.maximumSpeed, trackdesign::kGoodRiderKmh * 1.3f) << r.name;
}

TEST(TrackOpponents, SnowScalesTheSpeedAndUnknownLevelsHaveNoRacers) {
    TrackOpponents o = TrackOpponents::load();
    auto mud = o.racers(1, 5), snow = o.racers(2, 5);
    ASSERT_EQ(mud.size(), 4u);
    ASSERT_EQ(snow.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mud[i].name, snow[i].name);
        EXPECT_LT(snow[i].maximumSpeed, mud[i].maximumSpeed);
        EXPECT_EQ(snow[i].torqueScale, mud[i].torqueScale);
    }
    for (auto [mode, level] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 17}}) EXPECT_TRUE(o.racers(mode, level).empty()) << mode << "/" << level;
}

TEST(TrackOpponents, ADamagedFileNamesItsBadField) {
    std::ifstream in(eng::Paths::content("opponents.json"));
    const json good = json::parse(in);
    struct Case {
        std::function<void(json&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {[](json& j) { j["racers"].erase(0); }, "racers: expected a list of four racer names"},
        {[](json& j) { j["levels"][4]["level"] = 6; }, "levels[4].level: expected 5 (levels in order)"},
        {[](json& j) { j["levels"][2]["maximumSpeed"] = {60, 70, 80}; }, "levels[2].maximumSpeed: expected four numbers"},
        {[](json& j) { j["levels"][9]["torqueScale"][1] = "lots"; }, "levels[9].torqueScale[1]: expected a number"},
        {[](json& j) { j["modeSpeedScale"].erase("snow"); }, "modeSpeedScale.snow: missing"},
        {[](json& j) { j["levels"].erase(15); }, "levels: expected a list of sixteen levels"},
    };
    for (const Case& c : cases) {
        json j = good;
        c.damage(j);
        std::string message = "(no error)";
        try {
            TrackOpponents::Parse(eng::DataFile::parse(j.dump(), "data/opponents.json"));
        } catch (const eng::DataError& e) {
            message = e.what();
        }
        EXPECT_EQ(message.rfind("data/opponents.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

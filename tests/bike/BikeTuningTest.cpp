// The ten bikes of data/bikes.json, and what a designer sees when a tuning value is wrong.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bike/BikeTuning.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Paths.hpp"
#include "scenes/BikeLayout.hpp"

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {
// Returned by value, so each case damages its own copy of the shipped data.
nlohmann::json shippedFile() { return eng::DataFile::load("bikes.json").rootJson(); }

// Writes the JSON out and parses it again, so a damaged copy takes the same way in as a real file.
// The path is only the name to show in messages. Data that loads without complaint returns a text
// that holds none of the expected parts, so the calling check fails.
std::string loadError(const nlohmann::json& j) {
    try {
        BikeTuning::loadAll(eng::DataFile::parse(j.dump(), "data/bikes.json"));
    } catch (const eng::DataError& e) {
        return e.what();
    }
    return "no error";
}
}  // namespace

TEST(BikeTuningTest, BikeOneRidesOnTheStandardSettings) {
    std::vector<BikeTuning> bikes = BikeTuning::loadAll();
    // Stops before bikes[0] is read if the list has the wrong length.
    ASSERT_EQ(bikes.size(), 10u);
    // A setting built without any file holds the defaults written in the code. Comparing with it
    // keeps those defaults and the first bike in the data in step, so changing one means changing
    // the other.
    const BikeSetting d{};
    const BikeSetting& s = bikes[0].setting;
    EXPECT_EQ(s.maxWheelie, d.maxWheelie);
    EXPECT_EQ(s.speedWheelie, d.speedWheelie);
    EXPECT_EQ(s.slipBrake, d.slipBrake);
    EXPECT_EQ(s.springs, d.springs);
    EXPECT_EQ(s.dampers, d.dampers);
    EXPECT_EQ(s.bikePower, d.bikePower);
    EXPECT_EQ(s.shiftPower, d.shiftPower);
    EXPECT_EQ(s.brakePower, d.brakePower);
    EXPECT_EQ(s.shiftCentre, d.shiftCentre);
    EXPECT_EQ(s.maxSteerAngle, d.maxSteerAngle);
    EXPECT_EQ(s.maxTurn, d.maxTurn);
    EXPECT_EQ(s.shiftDownRPM, d.shiftDownRPM);
    EXPECT_EQ(s.shiftUpRPM, d.shiftUpRPM);
    EXPECT_EQ(s.idleRPM, d.idleRPM);
    EXPECT_EQ(s.stiffness, d.stiffness);
    EXPECT_EQ(s.automaticGear, d.automaticGear);
    EXPECT_EQ(s.tractionControl, d.tractionControl);
    EXPECT_EQ(s.gears, d.gears);
    EXPECT_EQ(s.LimitBackwardSpeed, d.LimitBackwardSpeed);
    EXPECT_EQ(s.LimitForwardSpeed, d.LimitForwardSpeed);
    EXPECT_EQ(bikes[0].wheels.Radius, WheelSetting{}.Radius);
    EXPECT_EQ(bikes[0].wheels.Distance, WheelSetting{}.Distance);
    // Bike numbers start at 1 and list positions at 0, so bike 10 sits at index 9.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(bikes[std::size_t(n - 1)].number, n);
}

TEST(BikeTuningTest, EveryDearerBikeIsAtLeastAsGoodAndTheLastIsClearlyBest) {
    std::vector<BikeTuning> b = BikeTuning::loadAll();
    // Comparing neighbours is enough: if each bike is at least as good as the one before, the
    // order holds across the whole list. Mass runs the other way, as a lighter bike is the better
    // one.
    for (std::size_t i = 1; i < b.size(); ++i) {
        const BikeSetting &prev = b[i - 1].setting, &s = b[i].setting;
        EXPECT_GE(s.bikePower, prev.bikePower) << "bike " << i + 1;
        EXPECT_GE(s.shiftPower, prev.shiftPower) << "bike " << i + 1;
        EXPECT_GE(s.stiffness, prev.stiffness) << "bike " << i + 1;
        EXPECT_GE(s.brakePower, prev.brakePower) << "bike " << i + 1;
        EXPECT_GE(s.maxSteerAngle, prev.maxSteerAngle) << "bike " << i + 1;
        EXPECT_GE(s.LimitForwardSpeed, prev.LimitForwardSpeed) << "bike " << i + 1;
        EXPECT_LE(b[i].mass, b[i - 1].mass) << "bike " << i + 1;
    }
    // Ten equal bikes would pass the loop above, so the two ends are also compared with a clear
    // margin: the last needs more than 1.5 times the power and 1.2 times the stiffness of the
    // first.
    const BikeSetting &first = b.front().setting, &best = b.back().setting;
    EXPECT_GT(best.bikePower, first.bikePower * 1.5f);
    EXPECT_GT(best.stiffness, first.stiffness * 1.2f);
    EXPECT_GT(best.LimitForwardSpeed, first.LimitForwardSpeed);
}

TEST(BikeTuningTest, AWrongValueNamesTheBikeAndTheField) {
    // Each case spoils one value and lists the pieces the message must contain. The message gives
    // both the bike's number and its place in the JSON, which differ by one: bikes[3] is bike 4.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
        std::vector<std::string> message;
    } cases[] = {
        {"missing field", [](auto& j) { j["bikes"][3].erase("bikePower"); },
         {"data/bikes.json: bike 4: ", "bikes[3].bikePower", "missing"}},
        {"out of range", [](auto& j) { j["bikes"][6]["stiffness"] = -1; },
         {"bike 7: ", "bikes[6].stiffness", "from 0.1 to 10", "found -1"}},
        {"not a number", [](auto& j) { j["bikes"][0]["mass"] = "heavy"; }, {"bike 1: ", "bikes[0].mass", "a number"}},
        {"wheel value", [](auto& j) { j["bikes"][9]["wheels"]["Radius"] = 3; },
         {"bike 10: ", "bikes[9].wheels.Radius", "from 0.1 to 1"}},
        {"gearbox", [](auto& j) { j["bikes"][1]["gears"] = {-10, 9, 6}; }, {"bike 2: ", "bikes[1].gears", "six"}},
        {"reverse ratio", [](auto& j) { j["bikes"][1]["gears"][0] = 10; }, {"bike 2: ", "bikes[1].gears[0]"}},
        {"shift points", [](auto& j) { j["bikes"][4]["shiftDownRPM"] = 4500; },
         {"bike 5: ", "bikes[4].shiftDownRPM", "below shiftUpRPM (4000)"}},
        {"numbering", [](auto& j) { j["bikes"][2]["bike"] = 4; }, {"bike 3: ", "bikes[2].bike", "expected 3"}},
        {"count", [](auto& j) { j["bikes"].erase(9); }, {"data/bikes.json: bikes: ", "exactly 10"}},
    };
    for (auto& c : cases) {
        nlohmann::json j = shippedFile();
        c.damage(j);
        std::string msg = loadError(j);
        // The pieces are looked for one by one, so their order and the words between them may
        // change freely.
        for (const std::string& part : c.message) EXPECT_THAT(msg, HasSubstr(part)) << c.what;
    }
}

TEST(BikeTuningTest, ThereIsNoBikeEleven) {
    // 11 and 0 lie just outside the valid numbers on either side, and 10 is the last one that must
    // still load.
    EXPECT_THROW(BikeTuning::load(11), eng::DataError);
    EXPECT_THROW(BikeTuning::load(0), eng::DataError);
    EXPECT_EQ(BikeTuning::load(10).number, 10);
}

TEST(BikeTuningTest, ABadModelLayoutNamesItsField) {
    using nlohmann::json;
    // 1e39 is a valid double in JSON but beyond the largest float, about 3.4e38, so the range must
    // be checked before the value is narrowed. The limb case loops over a copy, because appending
    // to a list while walking it would invalidate the loop. Six passes turn n limbs into 7n, which
    // exceeds 32 from five limbs up.
    struct Case { std::function<void(json&)> spoil; const char* field; const char* expected; } cases[] = {
        {[](json& j) { j["model"]["rider"]["limbs"][1]["shape"] = "cube"; }, "model.rider.limbs[1].shape", "\"box\""},
        // Every vector field is bounded: no part of a bike lies at infinity as a float.
        {[](json& j) { j["model"]["handlebar"][1] = 1e39; }, "model.handlebar[1]", "from -5 to 5"},
        {[](json& j) { j["model"]["body"]["size"][0] = -1e39; }, "model.body.size[0]", "from 0.01 to 10"},
        {[](json& j) { j["model"]["views"][0]["position"][2] = 1e39; }, "model.views[0].position[2]", "from -50 to 50"},
        {[](json& j) { j["model"]["rider"]["limbs"][0]["position"][0] = -1e39; }, "model.rider.limbs[0].position[0]", "from -5 to 5"},
        {[](json& j) { j["bikes"][0]["shiftCentre"][1] = 1e39; }, "bikes[0].shiftCentre[1]", "from -5 to 5"},
        // 200,000 limbs would make every race take minutes.
        {[](json& j) { json limbs = j["model"]["rider"]["limbs"]; for (int i = 0; i < 6; ++i) for (auto& l : limbs) j["model"]["rider"]["limbs"].push_back(l); },
         "model.rider.limbs", "a list of 1 to 32 entries"},
    };
    for (const Case& c : cases) {
        json j = shippedFile();
        c.spoil(j);
        std::string msg;
        try {
            eng::DataFile f = eng::DataFile::parse(j.dump(), "data/bikes.json");
            // The cases spoil both the model and the bikes section, so both readers run on the
            // same parsed file. Whichever throws first supplies the message.
            BikeLayout::read(f);
            BikeTuning::loadAll(f);
        } catch (const eng::DataError& e) {
            msg = e.what();
        }
        // If neither reader throws, the message is still empty and the match fails, so accepted
        // bad data cannot slip by.
        EXPECT_THAT(msg, AllOf(HasSubstr("data/bikes.json: "), HasSubstr(c.field), HasSubstr(c.expected))) << c.field;
    }
}

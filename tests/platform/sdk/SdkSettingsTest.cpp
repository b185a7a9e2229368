/*
 * Checks how SDK settings are read from JSON and changed by a comma-separated flag, and how
 * exactly bad input is reported. The good paths compare parsed values; the bad ones hand a
 * throwing call to errorOf and search the returned text for the expected message. Table cases
 * start from default settings, so the one thing a case breaks is what the message must name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/sdk/SdkSettings.hpp"

using namespace eng;

namespace {

std::string validFile() { return SdkSettings{}.toJson().dump(); }

// Only DataError becomes text; another exception type escapes and fails the test. A call that
// throws nothing yields "(no error)", which matches none of the expected messages.
std::string errorOf(auto&& f) {
    try {
        f();
    } catch (const DataError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(SdkSettingsTest, ShippedFileHasTheGamesPlacements) {
    SdkSettings s = SdkSettings::load();
    EXPECT_EQ(s.placementKind("Interstitial_Android"), "interstitial");
    EXPECT_EQ(s.placementKind("Rewarded_Android"), "rewarded");
    EXPECT_TRUE(s.primary.reportsOnWorker);
}

TEST(SdkSettingsTest, DamagedFileNamesFileAndField) {
    struct Case {
        std::function<void(nlohmann::json&)> damage;
        std::string expected;
    };
    const Case cases[] = {
        {[](auto& j) { j["primary"]["fillRate"] = 2; },
         "data/sdk.json: primary.fillRate: expected a number from 0 to 1, found 2"},
        {[](auto& j) { j["primary"]["loadTime"] = "slow"; },
         "data/sdk.json: primary.loadTime: expected a number from 0 to 600, found \"slow\""},
        {[](auto& j) { j["secondary"].erase("showTime"); }, "data/sdk.json: secondary.showTime: missing"},
        {[](auto& j) { j["secondary"]["placements"]["Rewarded_Android"] = "video"; },
         "data/sdk.json: secondary.placements.Rewarded_Android: expected \"interstitial\" or \"rewarded\""},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so damage from one never carries into the next.
        nlohmann::json j = SdkSettings{}.toJson();
        c.damage(j);
        std::string msg = errorOf([&] { SdkSettings::fromData(DataFile::parse(j.dump(), "data/sdk.json")); });
        EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
    // The text stops after a colon, so parsing fails before there is a field to name, and only the
    // file is reported.
    std::string msg = errorOf([] { SdkSettings::fromData(DataFile::parse(R"({"seed": 1, "primary": )", "data/sdk.json")); });
    EXPECT_NE(msg.find("data/sdk.json: not valid JSON"), std::string::npos) << msg;
}

TEST(SdkSettingsTest, AdsFlagChangesSettings) {
    SdkSettings base = SdkSettings::fromData(DataFile::parse(validFile(), "sdk.json"));
    // The stray spaces and the trailing comma are deliberate: both must be tolerated. Commas part
    // the settings, so a list value uses a bar instead: "a|b" becomes two units.
    SdkSettings s = base.withOverrides(" seed=7, primary.fillRate=0 ,secondary.watchToEnd=0.25,"
                                       "secondary.initFails=true,primary.noFillUnits=a|b,");
    EXPECT_EQ(s.seed, 7);
    EXPECT_EQ(s.primary.fillRate, 0.0);
    EXPECT_EQ(s.secondary.watchToEnd, 0.25);
    EXPECT_TRUE(s.secondary.initFails);
    EXPECT_EQ(s.primary.noFillUnits, (std::vector<std::string>{"a", "b"}));
    // Untouched settings keep their values; an empty flag changes nothing.
    EXPECT_EQ(s.primary.loadTime, base.primary.loadTime);
    EXPECT_EQ(base.withOverrides("").toJson(), base.toJson());
}

TEST(SdkSettingsTest, BadAdsFlagNamesTheSetting) {
    struct Case {
        const char* flag;
        const char* expected;
    };
    // Values can fail at different stages: "soon" is no number, 1.5 is a number but above the fill
    // rate's limit of 1, and as a seed it is not whole.
    const Case cases[] = {
        {"primary.fill=1", "--ads: primary.fill: unknown setting (known: primary.fillRate, primary.initFails"},
        {"primary", "--ads: primary: expected KEY=VALUE"},
        {"primary.loadTime=soon", "--ads: primary.loadTime: expected a number, found \"soon\""},
        {"primary.fillRate=1.5", "--ads: primary.fillRate: expected a number from 0 to 1, found 1.5"},
        {"secondary.initFails=maybe", "--ads: secondary.initFails: expected true or false"},
        {"seed=1.5", "--ads: seed: expected a whole number"},
        {"secondary.placements=x", "--ads: secondary.placements: unknown setting"},
    };
    for (const Case& c : cases) {
        std::string msg = errorOf([&] { SdkSettings{}.withOverrides(c.flag); });
        // A substring is enough, so the list of known settings may continue past the two named
        // here.
        EXPECT_NE(msg.find(c.expected), std::string::npos) << c.flag << " gave: " << msg;
    }
}

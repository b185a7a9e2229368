/*
 * Damages one field of the shipped settings at a time and checks that reading them back fails with
 * a message giving the file, the field's path and the expected value.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ads/AdSettings.hpp"
#include "platform/core/DataFile.hpp"

using nlohmann::json;

// A designer's mistake in the ad settings stops the game with the file, the field and what was expected.
TEST(AdSettingsTest, DamagedSettingsNameFileAndField) {
    // One mistake: an edit to the JSON and the text the error must contain.
    struct Case {
        std::function<void(json&)> damage;
        std::string expected;
    };
    const Case cases[] = {
        {[](json& j) { j.erase("ads"); }, "data/settings.json: ads: missing"},
        {[](json& j) { j["ads"]["Primary_Rewarded_Android"] = ""; },
         "data/settings.json: ads.Primary_Rewarded_Android: expected a non-empty id"},
        {[](json& j) { j["ads"]["_bannerPosition2"] = "Middle"; },
         "data/settings.json: ads._bannerPosition2: expected one of Top, Bottom"},
        {[](json& j) { j["ads"]["_bannerType"] = 1; }, "data/settings.json: ads._bannerType: expected a text"},
        {[](json& j) { j["ads"]["TwoBanners"] = "yes"; }, "data/settings.json: ads.TwoBanners: expected true or false"},
        {[](json& j) { j["ads"]["testIds"].erase("banner"); }, "data/settings.json: ads.testIds.banner: missing"},
        {[](json& j) { j["analytics"]["build"] = 3; }, "data/settings.json: analytics.build: expected a text"},
    };
    json shipped = eng::DataFile::load("settings.json").rootJson();
    for (const Case& c : cases) {
        // Each case edits its own copy, so earlier damage cannot hide the error being looked for.
        json j = shipped;
        c.damage(j);
        // Stays in place if the settings are accepted, so the check fails and prints it.
        std::string msg = "(no error)";
        try {
            // The second argument is the file name that the expected messages start with.
            AdSettings::fromData(eng::DataFile::parse(j.dump(), "data/settings.json"));
        } catch (const eng::DataError& e) {
            msg = e.what();
        }
        EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
}

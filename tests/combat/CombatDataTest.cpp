/*
 * Checks how combat data is read from JSON text, both the combat section of a track and the shared
 * combat settings. Small sections written in the test are parsed against a real track, because the
 * allowed positions depend on its road. Bad entries must end in a DataError that carries the file
 * name, the path of the field and what was expected there. Good data must arrive in the right
 * fields and survive being written out and read again.
 */
#include <gtest/gtest.h>

#include "platform/core/DataFile.hpp"
#include "scenes/CombatSettings.hpp"
#include "scenes/TrackBuilder.hpp"
#include "scenes/TrackCombat.hpp"
#include "scenes/TrackData.hpp"

namespace {

// A malformed combat entry of a track file stops the load with the file, the field and what was expected.
TEST(CombatDataTest, MalformedTrackEntriesNameFileFieldAndExpectation) {
    // Supplies the road that the positions are judged against. The shipped track 3 is used, so a
    // change to its length or width can move the limits these cases rely on.
    const TrackData track = TrackBuilder::load(3);
    struct Case {
        const char* combat;
        const char* field;
        const char* expected;
    };
    // The limits on offset depend on the kind of entry. A soldier at 2 is refused as standing on
    // the road, while the test below accepts one at -12; a grenade is the reverse, accepted at 1
    // and refused at 30. Boats need to be farther out still: 20 is refused and 80 is accepted.
    const Case cases[] = {
        {R"({"soldiers": [{"at": 500, "offset": 2}]})", "combat.soldiers[0].offset", "off the road"},
        {R"({"soldiers": [{"at": "far", "offset": 12}]})", "combat.soldiers[0].at", "number"},
        {R"({"soldiers": [{"at": 500, "offset": 12, "tag": "Boss"}]})", "combat.soldiers[0].tag", "\"EnemyCrouch\""},
        {R"({"soldiers": {"at": 500}})", "combat.soldiers", "a list"},
        {R"({"traffic": [{"at": 99999, "offset": 12, "length": 100, "vehicles": 2}]})", "combat.traffic[0].at", "number"},
        {R"({"traffic": [{"at": 400, "offset": 12, "length": 100, "vehicles": 0}]})", "combat.traffic[0].vehicles", "1"},
        {R"({"traffic": [{"at": 400, "offset": 12, "vehicles": 2}]})", "combat.traffic[0].length", ""},
        {R"({"trams": [{"at": 400, "offset": -3, "length": 100}]})", "combat.trams[0].offset", "off the road"},
        {R"({"grenades": [{"at": 400, "offset": 30}]})", "combat.grenades[0].offset", "number"},
        {R"({"boats": {"at": 400, "offset": 20, "radius": 30, "spawners": 2, "paths": 25, "followerPaths": 4}})",
         "combat.boats.offset", "beyond the road"},
        {R"({"boats": {"at": 400, "offset": 90, "radius": 30, "spawners": 2, "paths": 10, "followerPaths": 4}})",
         "combat.boats.paths", "25"},
        {R"({"boats": {"at": 400, "offset": 90, "radius": 30, "spawners": 0, "paths": 25, "followerPaths": 4}})",
         "combat.boats.spawners", "1"},
        {R"([1, 2])", "combat", "an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combat);
        // Wraps the section in the smallest track file that can hold it. The last case puts a list
        // where the section's object belongs, so the section is pasted in as raw text.
        const std::string text = std::string(R"({"index": 3, "combat": )") + c.combat + "}";
        try {
            // The path only labels the error messages; the content comes from the text above.
            TrackCombat::Parse(eng::DataFile::parse(text, "data/tracks/track_03.json").root(), track);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run, and the trace above tells which section was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const eng::DataError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("data/tracks/track_03.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.field), std::string::npos) << m;
            EXPECT_NE(m.find(c.expected), std::string::npos) << m;
        }
    }
}

TEST(CombatDataTest, AWellFormedSectionAndNoSectionAtAll) {
    const TrackData track = TrackBuilder::load(3);
    // The combat section is optional: a track without one gives empty lists and no boats, not an
    // error.
    TrackCombat none = TrackCombat::Parse(eng::DataFile::parse(R"({"index": 3})", "t.json").root(), track);
    EXPECT_TRUE(none.soldiers.empty() && none.traffic.empty() && !none.hasBoats);
    const char* text = R"({"combat": {"soldiers": [{"at": 500, "offset": -12, "patrol": 10, "tag": "EnemyCrouch"}],
        "traffic": [{"at": 400, "offset": 12, "length": 100, "vehicles": 2}], "trams": [{"at": 300, "offset": 15, "length": 90}],
        "grenades": [{"at": 800, "offset": 1}],
        "boats": {"at": 900, "offset": 80, "radius": 30, "spawners": 3, "paths": 25, "followerPaths": 4}}})";
    TrackCombat c = TrackCombat::Parse(eng::DataFile::parse(text, "t.json").root(), track);
    // Stops the test before the first element is read from an empty list.
    ASSERT_EQ(c.soldiers.size(), 1u);
    EXPECT_EQ(c.soldiers[0].tag, "EnemyCrouch");
    // The sign gives the side of the road, so it has to come through parsing unchanged.
    EXPECT_FLOAT_EQ(c.soldiers[0].offset, -12);
    ASSERT_EQ(c.traffic.size(), 1u);
    EXPECT_EQ(c.traffic[0].vehicles, 2);
    EXPECT_TRUE(c.hasBoats);
    EXPECT_EQ(c.boats.spawners, 3);
    // What the section writes reads back the same.
    TrackCombat again = TrackCombat::Parse(
        eng::DataFile::parse(nlohmann::json{{"combat", c.toJson()}}.dump(), "t.json").root(), track);
    // Compares the JSON of both objects, so no equality operator is needed for the combat types.
    EXPECT_EQ(again.toJson(), c.toJson());
}

TEST(CombatDataTest, SettingsNameTheBadField) {
    // Writing the shipped settings out and parsing them again gives a separate copy that can be
    // damaged below.
    nlohmann::json j = nlohmann::json::parse(eng::DataFile::load(CombatSettings::fileName).rootJson().dump());
    // The untouched copy must load first, which shows that the later error comes from the changed
    // field alone.
    CombatSettings ok = CombatSettings::Parse(eng::DataFile::parse(j.dump(), "data/combat.json").root());
    // Covers both sides of the boundary: for a first argument of 1, levels 1 to 8 are armed and 9
    // to 16 are not.
    for (int level = 1; level <= 16; ++level) EXPECT_EQ(ok.isArmed(1, level), level <= 8) << level;
    EXPECT_FALSE(ok.isArmed(3, 1));
    // Only the middle number is wrong, a zone with no extent along that axis. The message is
    // expected to name at least the size field.
    j["playerZone"]["size"] = {4, 0, 10};
    try {
        CombatSettings::Parse(eng::DataFile::parse(j.dump(), "data/combat.json").root());
        ADD_FAILURE() << "accepted";
    } catch (const eng::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("data/combat.json: playerZone.size"), std::string::npos) << e.what();
    }
}

}  // namespace

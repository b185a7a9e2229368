// A damaged track file stops the load with a message that names the file, the field and what was
// expected; the loader also refuses a file that is not its track's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/DataFile.hpp"
#include "platform/core/Paths.hpp"
#include "scenes/TrackBuilder.hpp"
#include "scenes/TrackData.hpp"

using nlohmann::json;

namespace {

// Reads the file anew on every call, so a caller may change the returned document freely without
// touching another caller's copy.
json trackFile(int index) {
    std::ifstream in(eng::Paths::content(TrackBuilder::fileName(index)));
    return json::parse(in);
}

// Turns the document back into text and sends it through both parsing stages, returning the
// message of the DataError it meets. Any other exception type passes through and fails the calling
// test. A document that parses gives "(no error)", which lacks the file name prefix the table test
// demands, so damage that goes unnoticed fails there too.
std::string parseError(const json& j, const std::string& name = "data/tracks/track_00.json") {
    try {
        TrackData::Parse(eng::DataFile::parse(j.dump(), name));
    } catch (const eng::DataError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

// Expected values come from the JSON itself rather than from fixed numbers, so editing the track's
// layout does not break the test.
TEST(TrackData, ReadsTheRoadAndItsPlacesAsTheFileHasThem) {
    json j = trackFile(0);
    TrackData t = TrackData::Parse(eng::DataFile::parse(j.dump(), "track_00.json"));
    EXPECT_EQ(t.name, j["name"].get<std::string>());
    // Stops here on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(t.pieces.size(), j["road"]["pieces"].size());
    // A turn's length comes from its radius and angle.
    for (std::size_t i = 0; i < t.pieces.size(); ++i) {
        const json& p = j["road"]["pieces"][i];
        // The turn is in degrees and its sign does not affect the length, hence the abs: radius 50
        // with a turn of 90 or -90 gives 50 * 90 * pi / 180, about 78.54. The product is rounded,
        // so it gets a tolerance, while a straight's length must match exactly.
        if (p.contains("turn")) EXPECT_NEAR(t.pieces[i].length, p["radius"].get<float>() * std::abs(p["turn"].get<float>()) * 3.14159265f / 180, 1e-3f);
        else EXPECT_EQ(t.pieces[i].length, p["straight"].get<float>());
    }
    EXPECT_EQ(t.finish.at.front(), j["finish"]["at"].get<float>());
    EXPECT_EQ(t.grid.opponents.size(), 4u);
    // The race runs from the player's own place, not from the grid's station. With the station at
    // 40, along at -16 and the finish at 1000, the start is 24 and the distance 976.
    EXPECT_NEAR(t.raceDistance(), t.finish.at.front() - (t.grid.station + t.grid.player.along), 1e-3f);
}

TEST(TrackData, ABadFieldIsNamedWithWhatWasExpected) {
    struct Case {
        // Only labels the case in failure output.
        const char* what;
        std::function<void(json&)> damage;
        // A fragment of the expected message, so it may stop before the message's end.
        const char* message;
    };
    // The edits rely on what track 0 holds: at least two road pieces, three profile pairs, two
    // brake zones and four scenery entries. Indexing past the end of a mutable JSON array pads it
    // with nulls, so a shorter list would fail for a different reason than the one named.
    const Case cases[] = {
        {"missing width", [](json& j) { j["road"].erase("width"); }, "road.width: missing"},
        {"width as text", [](json& j) { j["road"]["width"] = "wide"; }, "road.width: expected a number from 4 to 40, found \"wide\""},
        {"no finish", [](json& j) { j.erase("finish"); }, "finish: missing"},
        {"finish past the road", [](json& j) { j["finish"]["at"] = 90000; }, "finish.at: expected a station past the player's start"},
        {"unknown piece", [](json& j) { j["road"]["pieces"][1] = {{"bend", 3}}; }, "road.pieces[1]: expected a piece {\"straight\": metres}"},
        {"turn of nothing", [](json& j) { j["road"]["pieces"][1] = {{"turn", 0}, {"radius", 50}}; }, "road.pieces[1].turn: expected a turn of some degrees"},
        {"too tight", [](json& j) { j["road"]["pieces"][1] = {{"turn", 30}, {"radius", 4}}; }, "road.pieces[1].radius: expected a number from 10 to 5000"},
        {"profile backwards", [](json& j) { j["road"]["profile"][2][0] = 10; }, "road.profile[2]: expected a station after the previous one"},
        {"profile too short", [](json& j) { j["road"]["profile"] = {{0, 1}, {100, 2}}; }, "road.profile[1]: expected a last pair at or past the road's end"},
        {"three opponents", [](json& j) { j["grid"]["opponents"].erase(0); }, "grid.opponents: expected a list of four [sideways, along] places"},
        {"player off the road", [](json& j) { j["grid"]["player"] = {30, -16}; }, "grid.player: expected a place on the road"},
        {"marker behind the grid", [](json& j) { j["markers"]["at"][0] = 5; }, "markers.at[0]: expected a station between the player's start"},
        {"zones overlap", [](json& j) { j["brakeZones"]["zones"][1]["from"] = j["brakeZones"]["zones"][0]["from"]; }, "brakeZones.zones[1].from: expected a station after the previous zone's end"},
        {"colour out of range", [](json& j) { j["surfaces"]["snow"]["color"] = {1, 2, 0}; }, "surfaces.snow.color[1]: expected a number from 0 to 1, found 2"},
        {"colour too short", [](json& j) { j["surfaces"]["snow"]["color"] = {1, 0.5}; }, "surfaces.snow.color: expected a colour [r, g, b]"},
        {"pond on the road", [](json& j) { j["deadlyZones"] = {{{"at", 500}, {"offset", 2}, {"radius", 8}, {"depth", 1}}}; }, "deadlyZones[0].offset: expected a place off the road"},
        {"no surface tag", [](json& j) { j["surfaces"]["mud"]["tag"] = ""; }, "surfaces.mud.tag: expected a tag name"},
        {"prop on the road", [](json& j) { j["scenery"][0]["offset"] = 1; }, "scenery[0].offset: expected a place off the road"},
        {"prop past the road", [](json& j) { j["scenery"][1]["at"] = 90000; }, "scenery[1].at: expected a station on the road"},
        {"prop model climbs out", [](json& j) { j["scenery"][2]["model"] = "../../etc/passwd"; }, "scenery[2].model: expected a model name of letters"},
        {"prop snow model in a folder", [](json& j) { j["scenery"][2]["snow"] = "trees/pine"; }, "scenery[2].snow: expected a model name"},
        {"prop giant", [](json& j) { j["scenery"][3]["scale"] = 50; }, "scenery[3].scale: expected a number from 0.2 to 5"},
        {"prop without a model", [](json& j) { j["scenery"][0].erase("model"); }, "scenery[0].model: missing"},
        // Numbers out of any sensible range: the world's bounds, float range, list lengths.
        {"origin far away", [](json& j) { j["origin"] = {1e6, 0, 0}; }, "origin[0]: expected a number from -5000 to 5000, found 1000000.0"},
        {"origin beyond float", [](json& j) { j["origin"] = {0, 0, -1e39}; }, "origin[2]: expected a number from -5000 to 5000"},
        {"last station beyond float", [](json& j) { j["road"]["profile"].back()[0] = 1e39; },
         "expected a number from -100000 to 100000, found 1e+39"},
        {"endless pieces", [](json& j) { j["road"]["pieces"] = json::array(); for (int i = 0; i < 201; ++i) j["road"]["pieces"].push_back({{"straight", 10}}); },
         "road.pieces: expected a list of at most 200 entries (found 201)"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the message can only stem from this one edit.
        json j = trackFile(0);
        c.damage(j);
        std::string message = parseError(j);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the file's name.
        EXPECT_EQ(message.rfind("data/tracks/track_00.json: ", 0), 0u) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(TrackData, TextThatIsNotJsonIsRefusedWithItsPlace) {
    try {
        // The text breaks off on its second line, where the value of "name" should follow.
        TrackData::Parse(eng::DataFile::parse("{\"index\": 0,\n \"name\": ", "data/tracks/track_04.json"));
        FAIL() << "parsed";
    } catch (const eng::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("data/tracks/track_04.json: not valid JSON"), std::string::npos) << e.what();
    }
}

// The loader reads the content folder; a folder of our own holds a misnumbered copy and lacks a file.
TEST(TrackData, LoaderRefusesAMisnumberedOrMissingFile) {
    // The process id keeps test processes running at the same time out of each other's folders.
    auto dir = std::filesystem::temp_directory_path() / ("mudsnow-tracks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "tracks");
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the loader opens it. Its index is 0 under the name of track 3.
    std::ofstream(dir / "tracks" / "track_03.json") << trackFile(0).dump();
    const char* before = std::getenv("MUDSNOW_CONTENT_DIR");
    // Copied because a later setenv may invalidate the pointer getenv returned. From here on the
    // pointer only tells whether the variable was set at all.
    std::string saved = before ? before : "";
    ::setenv("MUDSNOW_CONTENT_DIR", dir.c_str(), 1);
    // Messages are kept and compared after the clean-up, so a failed check leaves neither the
    // variable nor the folder behind. A load that does not throw leaves its string empty, which
    // fails the comparison.
    std::string misnumbered, missing;
    try { TrackBuilder::load(3); } catch (const eng::DataError& e) { misnumbered = e.what(); }
    try { TrackBuilder::load(5); } catch (const eng::DataError& e) { missing = e.what(); }
    // A variable that was unset must be removed again, since setting it to an empty string is a
    // different state.
    if (before) ::setenv("MUDSNOW_CONTENT_DIR", saved.c_str(), 1);
    else ::unsetenv("MUDSNOW_CONTENT_DIR");
    std::filesystem::remove_all(dir);
    // The message gives the path as data/tracks/, not the temporary folder the file was really
    // read from.
    EXPECT_EQ(misnumbered, "data/tracks/track_03.json: index: expected 3 (this file's own track number), found 0");
    EXPECT_NE(missing.find("data/tracks/track_05.json: can't be read"), std::string::npos) << missing;
}

/*
 * Feeds bad JSON to DataFile and bad paths to Resources, and checks that the failure is reported
 * in a usable way. Most cases pass through errorOf, which turns a thrown DataError into its text,
 * and the tests then search that text for the file label, the path to the value and the
 * expectation. Errors can arise at two stages, while parsing or in a later typed read, and the
 * tables cover both.
 */
#include <gtest/gtest.h>

#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Resources.hpp"

using namespace eng;

namespace {

// Only DataError is turned into text; an exception of another type escapes and fails the test. If
// nothing is thrown there is no message to find, so the caller's check fails too.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

TEST(DataFileTest, ErrorsNameFilePlaceAndExpectation) {
    // The second argument is only a label for messages; the JSON comes from the string itself.
    auto f = DataFile::parse(R"({"bikes": [{"mass": 180}, {"mass": "heavy"}, {"mass": -5}], "name": "x"})", "data/t.json");
    auto bikes = f.root()["bikes"];
    EXPECT_FLOAT_EQ(bikes.at(0).numberF("mass", 50, 1000), 180);
    // Each read is wrapped in a lambda so that it throws inside errorOf and not while the table is
    // being built. The place in the message follows the steps taken: at(2) and then "mass" gives
    // bikes[2].mass, while at(5) on three elements blames the list itself.
    struct Case { std::function<void()> read; const char* message; } cases[] = {
        {[&] { bikes.at(1).numberF("mass", 50, 1000); }, "data/t.json: bikes[1].mass: expected a number from 50 to 1000, found \"heavy\""},
        {[&] { bikes.at(2).numberF("mass", 50, 1000); }, "data/t.json: bikes[2].mass: expected a number from 50 to 1000, found -5"},
        {[&] { bikes.at(0)["power"]; }, "data/t.json: bikes[0].power: missing"},
        {[&] { bikes.at(5); }, "data/t.json: bikes: expected an array with an element 5"},
        {[&] { f.root()["name"].integer(); }, "data/t.json: name: expected a whole number"},
        {[&] { DataFile::parse("{\"a\": ", "data/broken.json"); }, "data/broken.json: not valid JSON"},
    };
    for (auto& c : cases) EXPECT_NE(errorOf(c.read).find(c.message), std::string::npos) << errorOf(c.read);
    // The same absent key that operator[] reports as missing yields the fallback here.
    EXPECT_FLOAT_EQ(bikes.at(0).numberOr("power", 3.5f), 3.5f);
}

// Every kind of bad value a hostile or careless file can hold ends in the clear message, never a crash,
// an abort from the JSON library or a value the game cannot use.
TEST(DataFileTest, EveryKindOfBadValueGivesTheMessage) {
    // Far deeper than the limit of 64, enough to exhaust the stack of a parser that recurses
    // without a bound.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObject = "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}";
    // One entry more than the 1000 that items() accepts by default.
    std::string longList = "[";
    for (int i = 0; i < 1001; ++i) longList += (i ? ",1" : "1");
    longList += "]";
    // Cases with an empty reader must fail in parse itself; the others must parse and then fail in
    // the read. So 1e400, too large for a double, is refused at once, while 1e39 fits a double but
    // not a float and is refused by numberF. A size of 0 is refused even when the range starts at
    // 0. The last value nests 61 lists in one object, 62 levels, which stays under the limit so
    // that the read is reached.
    struct Case { std::string text; std::function<void(const DataFile&)> read; const char* message; } cases[] = {
        {deep, [](const DataFile&) {}, "data/t.json: line 1: expected values nested at most 64 levels deep"},
        {deepObject, [](const DataFile&) {}, "nested at most 64 levels deep"},
        {R"({"v": 1e400})", [](const DataFile&) {}, "data/t.json: v: expected a number within ±1.8e308, found 1e400"},
        {R"({"a": {"v": [1, -1e400]}})", [](const DataFile&) {}, "data/t.json: a.v[1]: expected a number within ±1.8e308"},
        {"{\"name\": \"\xff\xfe\"}", [](const DataFile&) {}, "data/t.json: not valid JSON at name: "},
        {R"({"v": 1e39})", [](const DataFile& f) { f.root().numberF("v"); }, "data/t.json: v: expected a number from"},
        {R"({"v": [1e39, 0, 0]})", [](const DataFile& f) { f.root()["v"].vector3(); },
         "data/t.json: v[0]: expected a number from -10000 to 10000, found 1e+39"},
        {R"({"v": {"x": 0, "y": -2e6, "z": 0}})", [](const DataFile& f) { f.root()["v"].vector3(); },
         "data/t.json: v.y: expected a number from -10000 to 10000"},
        {R"({"v": [1, 0, 2]})", [](const DataFile& f) { f.root()["v"].size3(0.01, 5); },
         "data/t.json: v[1]: expected a number from 0.01 to 5, found 0"},
        {R"({"v": [1, 0, 2]})", [](const DataFile& f) { f.root()["v"].size3(0, 5); },
         "data/t.json: v: expected three sizes above 0 from 0 to 5"},
        {R"({"v": [1, 2]})", [](const DataFile& f) { f.root()["v"].vector3(-5, 5); },
         "data/t.json: v: expected three numbers [x, y, z] from -5 to 5, found [1,2]"},
        {"{\"v\": " + longList + "}", [](const DataFile& f) { f.root()["v"].items(); },
         "data/t.json: v: expected a list of at most 1000 entries (found 1001)"},
        {R"({"v": [1, 2, 3]})", [](const DataFile& f) { f.root()["v"].items(2); },
         "data/t.json: v: expected a list of at most 2 entries (found 3)"},
        {R"({"v": [1]})", [](const DataFile& f) { f.root()["v"].numbers(0, 5, 2, 2); }, "data/t.json: v: expected a list of 2 entries"},
        {R"({"v": 18446744073709551615})", [](const DataFile& f) { f.root().integer("v", -5, 5); },
         "data/t.json: v: expected a whole number from -5 to 5"},
        {"{\"v\": \"" + std::string(2000, 'a') + "\"}", [](const DataFile& f) { f.root().string("v"); },
         "data/t.json: v: expected a text of at most 1000 characters"},
        {"{\"v\": [" + std::string(60, '[') + std::string(60, ']') + "]}", [](const DataFile& f) { f.root().numberF("v"); },
         "data/t.json: v: expected a number from -3.40282e+38 to 3.40282e+38, found [[[[[...]]]]]"},
    };
    for (auto& c : cases) {
        // Parsing happens inside the lambda too, so an error from either stage is caught.
        std::string message = errorOf([&] { c.read(DataFile::parse(c.text, "data/t.json")); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Long input must not be echoed whole: the 2000-character text and the deeply nested list
        // would otherwise swell the message.
        EXPECT_LT(message.size(), 400u);
    }
}

TEST(ResourcesTest, PathsOutsideTheResourceFolderAreRefused) {
    // Empties the shared log so that the refusal found below comes from this test's first load.
    Debug::clear();
    EXPECT_FALSE(Resources::LoadText("../settings.json"));
    EXPECT_TRUE(Debug::contains("Resource refused"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
    // LoadData reports failure by throwing, unlike LoadText, whose result is tested as false; the
    // message has to give the path under the resource folder.
    EXPECT_NE(errorOf([] { Resources::LoadData("No Such/Thing"); }).find("data/resources/No Such/Thing"),
              std::string::npos);
}

}  // namespace

/*
 * Checks that reading errors in data files give the file, the path to the value and what was
 * expected there, and that resource paths can't lead out of their folder. Documents are parsed
 * from strings under a made-up file name, which then appears in the messages.
 */
#include <gtest/gtest.h>

#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Resources.hpp"

using namespace eng;

namespace {

// Returns an empty string when nothing is thrown, so the searches for a message fail in that case.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

TEST(DataFileTest, ErrorsNameFilePlaceAndExpectation) {
    auto f = DataFile::parse(R"({"bikes": [{"mass": 180}, {"mass": "heavy"}, {"mass": -5}], "name": "x"})", "data/t.json");
    auto bikes = f.root()["bikes"];
    EXPECT_FLOAT_EQ(bikes.at(0).numberF("mass", 50, 1000), 180);
    struct Case { std::function<void()> read; const char* message; } cases[] = {
        {[&] { bikes.at(1).numberF("mass", 50, 1000); }, "data/t.json: bikes[1].mass: expected a number from 50 to 1000, found \"heavy\""},
        {[&] { bikes.at(2).numberF("mass", 50, 1000); }, "data/t.json: bikes[2].mass: expected a number from 50 to 1000, found -5"},
        {[&] { bikes.at(0)["power"]; }, "data/t.json: bikes[0].power: missing"},
        {[&] { bikes.at(5); }, "data/t.json: bikes: expected an array with an element 5"},
        {[&] { f.root()["name"].integer(); }, "data/t.json: name: expected a whole number"},
        {[&] { DataFile::parse("{\"a\": ", "data/broken.json"); }, "data/broken.json: not valid JSON"},
    };
    for (auto& c : cases) EXPECT_NE(errorOf(c.read).find(c.message), std::string::npos) << errorOf(c.read);
    // numberOr gives the fallback for a missing key, where indexing with the same key throws.
    EXPECT_FLOAT_EQ(bikes.at(0).numberOr("power", 3.5f), 3.5f);
}

TEST(ResourcesTest, PathsOutsideTheResourceFolderAreRefused) {
    Debug::clear();
    // LoadText reports a refusal by an empty result and a log line, while LoadData below throws.
    EXPECT_FALSE(Resources::LoadText("../settings.json"));
    EXPECT_TRUE(Debug::contains("Resource refused"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
    EXPECT_NE(errorOf([] { Resources::LoadData("No Such/Thing"); }).find("data/resources/No Such/Thing"),
              std::string::npos);
}

}  // namespace

/*
 * Checks that the interface's look data loads with sensible proportions, and that a spoiled or
 * missing field is refused with an error naming the file and that field. The second test runs the
 * shipped data through the same parse and read steps with a single change per case.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/DataFile.hpp"
#include "scenes/UiLook.hpp"

using namespace eng;

namespace {

TEST(UiLookTest, TheShippedLookLoads) {
    const UiLook& look = UiLook::get();
    EXPECT_GE(look.speed.size, 40);  // read at a glance
    EXPECT_GT(look.coins.color.b, -1.0f);
    // The same limit that the standingsWidth case below breaks on purpose.
    EXPECT_LE(look.standingsWidth, look.completeCard.x * 0.5f);
}

TEST(UiLookTest, ABadValueNamesTheFileAndTheField) {
    const std::string good = DataFile::load("ui.json").rootJson().dump();
    struct Case {
        const char* pointer;  // the field spoiled
        const char* value;    // null: the field removed
        const char* field;    // what the message must name
    };
    const Case cases[] = {
        {"/fonts/speed/size", "6", "speed"},
        {"/fonts/title/bold", "\"yes\"", "bold"},
        {"/colors/panel", "[0.1, 0.2, 1.5, 1]", "panel"},
        {"/colors/accent", "[1, 0.5]", "accent"},
        {"/edge", "-4", "edge"},
        {"/strip/size", "[600]", "size"},
        {"/levelComplete/standingsWidth", "800", "standingsWidth"},  // wider than half the card
        {"/hud/throttle", "[150, 9000]", "throttle"},
        {"/hud/minimap", nullptr, "minimap"},
        {"/colors/loading", nullptr, "loading"},
        {"/colors/mapOpponent", "[0.3, 2, 1]", "mapOpponent"},
        {"/spinnerArc", "0", "spinnerArc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // Parsed afresh for each case, so one spoiled field never hides behind another.
        nlohmann::json j = nlohmann::json::parse(good);
        nlohmann::json::json_pointer at(c.pointer);
        // A null value means removal, which has to go through the parent object: /hud/minimap
        // erases the key minimap from /hud.
        if (c.value)
            j[at] = nlohmann::json::parse(c.value);
        else
            j[at.parent_pointer()].erase(at.back());
        try {
            // Parsing and reading both sit inside the try, so a DataError from either counts as a
            // refusal.
            UiLook::read(DataFile::parse(j.dump(), "ui.json"));
            ADD_FAILURE() << "accepted " << c.pointer;
        } catch (const DataError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("ui.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.field), std::string::npos) << m;
        }
    }
}

}  // namespace

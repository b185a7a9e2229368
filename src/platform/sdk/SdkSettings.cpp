/*
 * Reads network behaviour from JSON, writes it back, and applies command-line changes by going
 * through JSON both ways. withOverrides takes the current settings from toJson, replaces single
 * values and hands the text to fromData, so one reader checks both sources. That ties readNetwork
 * and networkJson together: a field needs the same key in both, and one missing from networkJson
 * would be an unknown setting to the flag.
 */
#include "platform/sdk/SdkSettings.hpp"

#include <charconv>

namespace eng {

using nlohmann::json;

namespace {

SdkSettings::Network readNetwork(const DataNode& n) {
    SdkSettings::Network net;
    net.initTime = n.number("initTime", 0, 600);
    net.initFails = n["initFails"].boolean();
    net.fillRate = n.number("fillRate", 0, 1);
    net.loadTime = n.number("loadTime", 0, 600);
    net.showTime = n.number("showTime", 0, 600);
    net.watchToEnd = n.number("watchToEnd", 0, 1);
    net.quitTime = n.number("quitTime", 0, 600);
    net.showFailRate = n.number("showFailRate", 0, 1);
    net.reportsOnWorker = n["reportsOnWorker"].boolean();
    for (const DataNode& u : n["noFillUnits"].items(100)) net.noFillUnits.push_back(u.string());
    return net;
}

// The JSON type written here decides how parseValue reads a flag value: the double fields accept
// fractions, the bool fields take switch words and noFillUnits takes a list.
json networkJson(const SdkSettings::Network& n) {
    return {{"initTime", n.initTime},       {"initFails", n.initFails},     {"fillRate", n.fillRate},
            {"loadTime", n.loadTime},       {"showTime", n.showTime},       {"watchToEnd", n.watchToEnd},
            {"quitTime", n.quitTime},       {"showFailRate", n.showFailRate}, {"reportsOnWorker", n.reportsOnWorker},
            {"noFillUnits", n.noFillUnits}};
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

[[noreturn]] void flagError(std::string_view key, std::string_view what) {
    throw DataError("--ads: " + std::string(key) + ": " + std::string(what));
}

// The value in the type the setting already has, so "1" sets a number and "true" a switch.
json parseValue(std::string_view key, std::string_view text, const json& current) {
    if (current.is_boolean()) {
        if (text == "true" || text == "1") return true;
        if (text == "false" || text == "0") return false;
        flagError(key, "expected true or false, found \"" + std::string(text) + "\"");
    }
    if (current.is_number()) {
        double v = 0;
        // The whole text has to be used up: "1.5x" stops at the x and is refused, as is an empty
        // value.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || end != text.data() + text.size())
            flagError(key, "expected a number, found \"" + std::string(text) + "\"");
        if (current.is_number_integer()) {
            // 4 and 4.0 survive the round trip through an integer; 4.5 becomes 4, differs and is
            // refused.
            if (v != static_cast<double>(static_cast<long long>(v)))
                flagError(key, "expected a whole number, found \"" + std::string(text) + "\"");
            return static_cast<long long>(v);
        }
        return v;
    }
    if (current.is_array()) {
        json list = json::array();
        std::size_t start = 0;
        // "a||b|" gives a and b, since empty items are dropped, and an empty text skips the loop
        // and leaves an empty list. The result replaces the old list rather than adding to it.
        while (start <= text.size() && !text.empty()) {
            std::size_t bar = text.find('|', start);
            std::string_view item = trim(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
            if (!item.empty()) list.push_back(std::string(item));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        return list;
    }
    flagError(key, "can't be set from the command line");
}

// Every setting the flag may change, as dotted keys ("primary.fillRate"), for the error message.
std::string knownKeys(const json& root) {
    std::string out;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it->is_object()) {
            // Goes one level deep, so secondary.placements, an object itself, is not offered.
            for (auto f = it->begin(); f != it->end(); ++f)
                if (!f->is_object()) out += (out.empty() ? "" : ", ") + it.key() + "." + f.key();
        } else {
            out += (out.empty() ? "" : ", ") + it.key();
        }
    }
    return out;
}

}  // namespace

SdkSettings SdkSettings::fromData(const DataFile& file) {
    DataNode root = file.root();
    SdkSettings s;
    s.seed = root.integer("seed", 0, std::numeric_limits<int>::max());
    s.primary = readNetwork(root["primary"]);
    s.secondary = readNetwork(root["secondary"]);
    DataNode placements = root["secondary"]["placements"];
    for (const std::string& id : placements.keys()) {
        std::string kind = placements[id].string();
        // placementKind answers "" for an unknown placement, so a stored kind must never be empty;
        // accepting just these two words keeps that true.
        if (kind != "interstitial" && kind != "rewarded") placements[id].fail("\"interstitial\" or \"rewarded\"");
        s.placements.emplace_back(id, kind);
    }
    return s;
}

SdkSettings SdkSettings::load(std::string_view relative) { return fromData(DataFile::load(relative)); }

json SdkSettings::toJson() const {
    json root = {{"seed", seed}, {"primary", networkJson(primary)}, {"secondary", networkJson(secondary)}};
    // An explicit object, because a default json value is null and would be dumped as null when
    // there are no placements.
    json places = json::object();
    for (const auto& [id, kind] : placements) places[id] = kind;
    root["secondary"]["placements"] = places;
    return root;
}

// Items are applied from left to right, so a key given twice keeps its last value, and blank items
// are skipped. The settings it is called on stay as they were. A fillRate of 2 gets through
// parseValue as a number and is turned down by the 0 to 1 range when the text is read back.
SdkSettings SdkSettings::withOverrides(std::string_view flag) const {
    json root = toJson();
    std::size_t start = 0;
    while (start < flag.size()) {
        std::size_t comma = flag.find(',', start);
        std::string_view item = trim(flag.substr(start, comma == std::string_view::npos ? comma : comma - start));
        start = comma == std::string_view::npos ? flag.size() : comma + 1;
        if (item.empty()) continue;
        std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) flagError(item, "expected KEY=VALUE");
        std::string_view key = trim(item.substr(0, eq));
        std::string_view value = trim(item.substr(eq + 1));
        // primary.fillRate splits at the first dot into the group primary and the field fillRate;
        // seed has no dot and is looked up at the root.
        std::size_t dot = key.find('.');
        json* slot = nullptr;
        if (dot == std::string_view::npos) {
            // Looked up with find, since operator[] would add a null entry for a misspelt key.
            auto it = root.find(std::string(key));
            if (it != root.end() && !it->is_object()) slot = &*it;
        } else {
            auto group = root.find(std::string(key.substr(0, dot)));
            if (group != root.end() && group->is_object()) {
                auto it = group->find(std::string(key.substr(dot + 1)));
                if (it != group->end() && !it->is_object()) slot = &*it;
            }
        }
        if (!slot) flagError(key, "unknown setting (known: " + knownKeys(root) + ")");
        *slot = parseValue(key, value, *slot);
    }
    // Read back through the file reader, so ranges are checked exactly as for data/sdk.json.
    return fromData(DataFile::parse(root.dump(), "--ads"));
}

std::string SdkSettings::placementKind(std::string_view placement) const {
    for (const auto& [id, kind] : placements)
        if (id == placement) return kind;
    return "";
}

}  // namespace eng

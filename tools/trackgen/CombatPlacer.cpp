/*
 * Converts plan entries into track stations and splices the result into finished track text. The
 * constructor keeps only the path, so each place() call reads the plan again. addTo() then works
 * on the text itself, leaving the generated part's layout as it was.
 */
#include "CombatPlacer.hpp"

#include "platform/core/DataFile.hpp"
#include "scenes/TrackData.hpp"

using eng::DataNode;

CombatPlacer::CombatPlacer(const std::filesystem::path& planFile) : file_(planFile) {
    eng::DataFile::loadPath(file_).root()["tracks"];  // fails early on a broken plan
}

TrackCombat CombatPlacer::place(const TrackData& t) const {
    TrackCombat c;
    const eng::DataFile f = eng::DataFile::loadPath(file_);
    const DataNode tracks = f.root()["tracks"];
    const std::string key = std::to_string(t.index);
    if (!tracks.has(key)) return c;
    const DataNode n = tracks[key];
    // A share runs from the player's start, not from station 0: with a start of 34 and a race
    // distance of 1200, share 0.5 gives 634.
    auto station = [&](const DataNode& share) { return t.playerStart() + share.numberF(0.0, 1.0) * t.raceDistance(); };
    // A missing field gives no rows, so its loop below adds nothing. The width must match the
    // highest index that loop reads.
    auto rows = [&](const char* field, std::size_t width) {
        std::vector<std::vector<DataNode>> out;
        if (!n.has(field)) return out;
        for (const DataNode& r : n[field].items()) {
            if (!r.isArray() || r.size() != width) r.fail("a list of " + std::to_string(width) + " numbers");
            out.push_back(r.items());
        }
        return out;
    };
    for (auto& r : rows("soldiers", 3)) c.soldiers.push_back({station(r[0]), r[1].numberF(), r[2].numberF(0.0, 200.0), "Enemy"});
    for (auto& r : rows("traffic", 4))
        c.traffic.push_back({station(r[0]), r[1].numberF(), r[2].numberF(10.0, 2000.0), r[3].integer(1, 8)});
    for (auto& r : rows("trams", 3)) c.trams.push_back({station(r[0]), r[1].numberF(), r[2].numberF(10.0, 1000.0)});
    for (auto& r : rows("grenades", 2)) c.grenades.push_back({station(r[0]), r[1].numberF()});
    if (n.has("boats")) {
        const DataNode b = n["boats"];
        c.hasBoats = true;
        c.boats = {station(b["at"]), b.numberF("offset"), b.numberF("radius", 5.0, 500.0), b.integer("spawners", 1, 16),
                   b.integer("paths", TrackCombat::kBoatPaths, 100), b.integer("followerPaths", TrackCombat::kFollowerPaths, 20)};
    }
    return c;
}

std::string CombatPlacer::addTo(const std::string& text, const TrackCombat& combat) {
    const nlohmann::json j = combat.toJson();
    if (j.empty()) return text;
    // The last brace closes the root object, so the section lands at top level. The comma is
    // unconditional: the root needs at least one member already.
    const std::size_t close = text.rfind('}');
    if (close == std::string::npos) return text;
    std::string out = text.substr(0, close);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out + ",\n  \"combat\": " + j.dump() + "\n}\n";
}

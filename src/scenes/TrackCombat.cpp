/*
 * Turns the optional combat section of a track file into lists of placed things, and turns those
 * back into JSON. Parse takes the road's length and width from a TrackData that must already be
 * read, packs them into Limits and checks each entry against them as it reads. The first value out
 * of place ends the parse through fail, so a returned object has passed the checks. toJson leaves
 * out whatever is empty, so a quiet track gives an empty object.
 */
#include "scenes/TrackCombat.hpp"

// Everything beside the road must stand off it (a soldier or a tram on the racing line would end the
// race of whoever meets it); grenades lie on it. Stations must fall on the road.

#include <cmath>

#include "platform/core/DataFile.hpp"
#include "scenes/TrackData.hpp"

using eng::DataNode;

namespace {

struct Limits {
    float length = 0;   // road length
    float offRoad = 0;  // least sideways distance of something beside the road
    float onRoad = 0;   // most sideways distance of something on it
};

float station(const DataNode& n, const Limits& l) { return n.numberF("at", 0.0, l.length); }

float beside(const DataNode& n, const Limits& l) {
    float v = n.numberF("offset", -500.0, 500.0);
    if (std::fabs(v) < l.offRoad)
        n["offset"].fail("a sideways distance of at least " + std::to_string(static_cast<int>(std::ceil(l.offRoad))) +
                         " metres either side (off the road)");
    return v;
}

}  // namespace

TrackCombat TrackCombat::Parse(const DataNode& root, const TrackData& track) {
    TrackCombat c;
    if (!root.has("combat")) return c;
    DataNode n = root["combat"];
    if (!n.isObject()) n.fail("an object with soldiers, traffic, trams, grenades and boats");
    // A road 12 m wide gives 6 m for things on it and 8 m for things beside it, the 2 m being
    // clearance past the edge.
    Limits l{track.roadLength(), track.roadWidth * 0.5f + 2.0f, track.roadWidth * 0.5f};
    // A missing field counts as an empty list, so each kind of entry is optional by itself; a
    // field of another type is an error.
    auto list = [&](const char* field) {
        if (!n.has(field)) return std::vector<DataNode>{};
        DataNode a = n[field];
        if (!a.isArray()) a.fail("a list");
        return a.items();
    };
    for (const DataNode& s : list("soldiers")) {
        Soldier x{station(s, l), beside(s, l), s.numberOr("patrol", 0.0f, 0.0, 200.0), s.stringOr("tag", "Enemy")};
        // A missing tag has already become "Enemy" and passes, so this fails only on a tag the
        // file really holds.
        if (x.tag != "Enemy" && x.tag != "EnemyCrouch" && x.tag != "EnemyPosChanger")
            s["tag"].fail("\"Enemy\", \"EnemyCrouch\" or \"EnemyPosChanger\"");
        c.soldiers.push_back(x);
    }
    for (const DataNode& t : list("traffic"))
        c.traffic.push_back({station(t, l), beside(t, l), t.numberF("length", 10.0, 2000.0), t.integer("vehicles", 1, 8)});
    for (const DataNode& t : list("trams"))
        c.trams.push_back({station(t, l), beside(t, l), t.numberF("length", 10.0, 1000.0)});
    for (const DataNode& g : list("grenades")) {
        GrenadeSpot x{station(g, l), g.numberF("offset", -l.onRoad, l.onRoad)};
        c.grenades.push_back(x);
    }
    if (n.has("boats")) {
        DataNode b = n["boats"];
        c.hasBoats = true;
        c.boats.at = station(b, l);
        c.boats.radius = b.numberF("radius", 5.0, 500.0);
        c.boats.offset = b.numberF("offset", -2000.0, 2000.0);
        // The whole circle must clear the road, not just its centre: on a 12 m road a radius of 30
        // needs an offset of at least 38 either way.
        if (std::fabs(c.boats.offset) < l.offRoad + c.boats.radius)
            b["offset"].fail("a sideways distance beyond the road's edge by more than the radius");
        c.boats.spawners = b.integer("spawners", 1, 16);
        c.boats.paths = b.integer("paths", kBoatPaths, 100);
        c.boats.followerPaths = b.integer("followerPaths", kFollowerPaths, 20);
    }
    return c;
}

nlohmann::json TrackCombat::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    auto round = [](float v) { return std::round(v * 10.0f) / 10.0f; };
    if (!soldiers.empty()) {
        j["soldiers"] = nlohmann::json::array();
        for (const Soldier& s : soldiers)
            j["soldiers"].push_back({{"at", round(s.at)}, {"offset", round(s.offset)}, {"patrol", round(s.patrol)}, {"tag", s.tag}});
    }
    if (!traffic.empty()) {
        j["traffic"] = nlohmann::json::array();
        for (const Lane& t : traffic)
            j["traffic"].push_back({{"at", round(t.at)}, {"offset", round(t.offset)}, {"length", round(t.length)}, {"vehicles", t.vehicles}});
    }
    if (!trams.empty()) {
        j["trams"] = nlohmann::json::array();
        for (const TramLine& t : trams)
            j["trams"].push_back({{"at", round(t.at)}, {"offset", round(t.offset)}, {"length", round(t.length)}});
    }
    if (!grenades.empty()) {
        j["grenades"] = nlohmann::json::array();
        for (const GrenadeSpot& g : grenades) j["grenades"].push_back({{"at", round(g.at)}, {"offset", round(g.offset)}});
    }
    // The flag decides here, not the numbers, since a default Boats is all zeros and would not
    // pass Parse.
    if (hasBoats)
        j["boats"] = {{"at", round(boats.at)}, {"offset", round(boats.offset)}, {"radius", round(boats.radius)},
                      {"spawners", boats.spawners}, {"paths", boats.paths}, {"followerPaths", boats.followerPaths}};
    return j;
}

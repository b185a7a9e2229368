/*
 * Reads a track file into a TrackData in two stages. The read functions fill the fields and test
 * each value by itself against fixed ranges; checkPlaces then runs once over the finished object
 * and compares values with each other, such as stations with the road's length. It needs the whole
 * file read first, because the grid, the finish and the run-out limit one another. The checks
 * index the file's lists by position, which works because each list element became exactly one
 * entry. An error goes through fail on the node at fault, and the code after such a call relies on
 * it not returning.
 */
#include "scenes/TrackData.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/DataFile.hpp"

using eng::DataNode;

namespace {

// Metres of road at most: a station anywhere beyond it could not be on the road.
constexpr double kMaxStation = 100000.0;

// Stream output drops trailing zeros, so a message says 100 where std::to_string would say
// 100.000000.
std::string metres(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Three numbers give an opaque colour, since alpha then becomes 1. The size test must come before
// the indexing.
eng::Color readColor(const DataNode& node) {
    std::vector<float> c = node.numbers(0.0, 1.0);
    if (c.size() != 3 && c.size() != 4) node.fail("a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1");
    return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
}

// [lateral, along]: the lateral place is checked against the road width later, with the whole file read.
TrackData::Slot readSlot(const DataNode& node) {
    std::vector<float> v = node.numbers(-1000.0, 1000.0);
    if (v.size() != 2) node.fail("a place [sideways, along] in metres");
    return {v[0], v[1]};
}

// The straight form is looked for first, so a piece holding both keys is read as a straight and
// its turn is ignored.
TrackData::Piece readPiece(const DataNode& node) {
    if (node.has("straight")) return {node.numberF("straight", 1.0, 5000.0), 0.0f, 0.0f};
    if (!node.has("turn")) node.fail("a piece {\"straight\": metres} or {\"turn\": degrees, \"radius\": metres}");
    float angle = node.numberF("turn", -180.0, 180.0);
    // Zero lies inside the allowed range but would make an arc of no length, so it is refused
    // separately.
    if (angle == 0.0f) node["turn"].fail("a turn of some degrees (not 0; a straight piece goes straight)");
    float radius = node.numberF("radius", 10.0, 5000.0);
    // Arc length is radius times the angle in radians, with the sign dropped so that left turns
    // also add road: radius 50 and turn -90 give about 78.5 m. The angle itself keeps its sign for
    // the direction.
    return {radius * std::abs(angle) * 3.14159265358979f / 180.0f, radius, angle};
}

// With single set, "at" is one number and becomes a list of one; otherwise it is a list that may
// not be empty. Either way at.front() is valid afterwards, which checkPlaces, playerStart's
// callers and raceDistance need for the finish.
TrackData::Gates readGates(const DataNode& node, bool single) {
    TrackData::Gates g;
    if (single) {
        g.at = {node.numberF("at", 0.0, kMaxStation)};
    } else {
        g.at = node["at"].numbers(0.0, kMaxStation, 0, 200);
        if (g.at.empty()) node["at"].fail("a list of one or more stations");
    }
    g.width = node.numberF("width", 1.0, 200.0);
    g.height = node.numberF("height", 0.5, 100.0);
    g.depth = node.numberF("depth", 0.5, 50.0);
    return g;
}

TrackData::Surface readSurface(const DataNode& node) {
    TrackData::Surface s;
    s.tag = node.string("tag");
    if (s.tag.empty()) node["tag"].fail("a tag name (not empty)");
    s.material = node.string("material");
    s.color = readColor(node["color"]);
    s.friction = node.numberF("friction", 0.0, 2.0);
    s.dust = readColor(node["dust"]);
    s.groundSound = node.string("groundSound");
    s.brakeSound = node.string("brakeSound");
    return s;
}

TrackData::Terrain readTerrain(const DataNode& node) {
    TrackData::Terrain t;
    t.cell = node.numberF("cell", 1.0, 32.0);
    t.margin = node.numberF("margin", 50.0, 2000.0);
    t.verge = node.numberF("verge", 0.0, 10.0);
    t.depth = node.numberF("depth", 0.05, 5.0);
    t.blend = node.numberF("blend", 1.0, 100.0);
    t.relax = node.numberF("relax", 5.0, 200.0);
    t.sideRise = node.numberF("sideRise", 0.0, 1.0);
    t.riseCap = node.numberF("riseCap", 0.0, 200.0);
    t.hills = node.numberF("hills", 0.0, 100.0);
    t.hillSize = node.numberF("hillSize", 10.0, 5000.0);
    t.border = node.numberF("border", 0.0, 200.0);
    t.borderWidth = node.numberF("borderWidth", 1.0, 1000.0);
    t.wallHeight = node.numberF("wallHeight", 1.0, 500.0);
    // The upper bound, 1073741824, still fits a 32-bit int.
    t.seed = node.integer("seed", 0, 1 << 30);
    t.color = readColor(node["color"]);
    return t;
}

}  // namespace

TrackData TrackData::Parse(const eng::DataFile& file) {
    TrackData t;
    t.file = file.name();
    DataNode root = file.root();
    t.index = root.integer("index", 0, 15);
    t.name = root.string("name");
    // The whole track, land round it included, must lie well within the world (a float keeps millimetres).
    t.origin = root["origin"].vector3(-eng::DataNode::kWorld / 2, eng::DataNode::kWorld / 2);
    t.heading = root.numberF("heading", -360.0, 360.0);
    t.readRoad(root);
    t.readFeatures(root);
    // Must stay last: it reads the pieces, profile, grid, finish and waypoints that the two calls
    // before it fill.
    t.checkPlaces(root);
    return t;
}

void TrackData::readRoad(const DataNode& root) {
    DataNode road = root["road"];
    roadWidth = road.numberF("width", 4.0, 40.0);
    sampleSpacing = road.numberF("sampleSpacing", 0.25, 10.0);
    DataNode list = road["pieces"];
    if (!list.isArray() || list.size() == 0) list.fail("a list of one or more road pieces");
    for (const DataNode& p : list.items(200)) pieces.push_back(readPiece(p));
    readProfile(road["profile"]);
    for (const DataNode& j : road["jumps"].items(100))
        jumps.push_back({j.numberF("at", 0.0, kMaxStation), j.numberF("ramp", 2.0, 100.0), j.numberF("height", 0.1, 10.0),
                         j.numberF("landing", 2.0, 200.0)});
}

// Keeps the knots starting at station 0 and strictly rising, so no two share a station and the gap
// between neighbours is never zero. Whether the last knot reaches the road's end is left to
// checkPlaces.
void TrackData::readProfile(const DataNode& node) {
    if (!node.isArray() || node.size() < 2) node.fail("a list of two or more [station, height] pairs");
    for (const DataNode& k : node.items(1000)) {
        // One range covers both numbers of the pair, so it has to be wide enough for stations; the
        // height gets its narrower limit below.
        std::vector<float> v = k.numbers(-kMaxStation, kMaxStation);
        if (v.size() != 2) k.fail("a pair [station, height] in metres");
        if (std::abs(v[1]) > 1000.0f) k.at(1).fail("a height from -1000 to 1000 m");
        // Compares with the last knot accepted: after [0, 5] and [100, 8], a pair at station 100
        // fails just as one at 90 does.
        if (!profile.empty() && v[0] <= profile.back().station)
            k.fail("a station after the previous one (" + metres(profile.back().station) + " m)");
        if (profile.empty() && v[0] != 0.0f) k.fail("the first pair at station 0");
        profile.push_back({v[0], v[1]});
    }
}

void TrackData::readFeatures(const DataNode& root) {
    DataNode g = root["grid"];
    grid.station = g.numberF("station", 0.0, kMaxStation);
    grid.spawnHeight = g.numberF("spawnHeight", 0.0, 5.0);
    grid.player = readSlot(g["player"]);
    DataNode slots = g["opponents"];
    if (!slots.isArray() || slots.size() != 4) slots.fail("a list of four [sideways, along] places");
    for (const DataNode& s : slots.items()) grid.opponents.push_back(readSlot(s));
    // The finish is the one gate set read as a single station; markers and checkpoints are lists.
    finish = readGates(root["finish"], true);
    markers = readGates(root["markers"], false);
    checkpoints = readGates(root["checkpoints"], false);
    DataNode brakes = root["brakeZones"];
    brakeZoneMargin = brakes.numberF("margin", 0.0, 50.0);
    for (const DataNode& z : brakes["zones"].items(200))
        brakeZones.push_back({z.numberF("from", 0.0, kMaxStation), z.numberF("to", 0.0, kMaxStation), z.numberF("targetSpeed", 5.0, 300.0)});
    for (const DataNode& d : root["deadlyZones"].items(200))
        deadlyZones.push_back({d.numberF("at", 0.0, kMaxStation), d.numberF("offset", -500.0, 500.0), d.numberF("radius", 1.0, 100.0),
                               d.numberF("depth", 0.0, 20.0)});
    readScenery(root);
    DataNode surfaces = root["surfaces"];
    mud = readSurface(surfaces["mud"]);
    snow = readSurface(surfaces["snow"]);
    terrain = readTerrain(root["terrain"]);
    DataNode w = root["waypoints"];
    // Filled by position, so these four must stay in the order in which Waypoints declares its
    // fields.
    waypoints = {w.numberF("rankSpacing", 2.0, 500.0), w.numberF("opponentSpacing", 2.0, 500.0),
                 w.numberF("opponentRunOut", 0.0, 2000.0), w.numberF("navReach", 0.5, 50.0)};
}

namespace {
// Model names become file names under data/models/: letters, digits, '-' and '_' only.
bool modelName(const std::string& s) {
    // Neither a dot nor a slash gets through, so a name cannot point to another folder or bring
    // its own extension. The ranges are spelled out so that the result does not depend on the
    // locale.
    return !s.empty() && s.size() <= 100 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}
}  // namespace

// Optional: a track without scenery is a bare landscape. Each prop stands off the road.
void TrackData::readScenery(const DataNode& root) {
    if (!root.has("scenery")) return;
    for (const DataNode& p : root["scenery"].items(5000)) {
        Prop prop;
        prop.model = p.string("model");
        if (!modelName(prop.model)) p["model"].fail("a model name of letters, digits, '-' and '_' (a file of data/models/)");
        // Without its own snow model a prop reuses the normal one, which has just passed the name
        // check.
        prop.snowModel = p.stringOr("snow", prop.model);
        if (!modelName(prop.snowModel)) p["snow"].fail("a model name of letters, digits, '-' and '_' (a file of data/models/)");
        prop.at = p.numberF("at", 0.0, kMaxStation);
        prop.offset = p.numberF("offset", -500.0, 500.0);
        prop.heading = p.numberOr("heading", 0.0f, -360.0, 360.0);
        prop.scale = p.numberOr("scale", 1.0f, 0.2, 5.0);
        scenery.push_back(std::move(prop));
    }
}

// Adds up the pieces on each call, so a loop should keep the result in a local, as checkPlaces
// does.
float TrackData::roadLength() const {
    float total = 0;
    for (const Piece& p : pieces) total += p.length;
    return total;
}

// Everything placed by station must lie on the road, in the order a race meets it; a designer who moves
// the finish past the road's end or a checkpoint behind the grid hears which field is wrong.
void TrackData::checkPlaces(const DataNode& root) const {
    const float length = roadLength();
    const float half = roadWidth * 0.5f;
    const std::string onRoad = "a station on the road (0 to " + metres(length) + " m)";
    // The heights must cover the whole road: for 850 m of pieces the last knot has to be at 850 or
    // later. readProfile guarantees at least two knots, so back() exists.
    if (profile.back().station < length)
        root["road"]["profile"].at(profile.size() - 1).fail("a last pair at or past the road's end (" + metres(length) + " m)");

    DataNode g = root["grid"];
    // The sideways limit keeps a racer 1 m inside the road's edge: 4 m either way on a 10 m road.
    // The slot's distance along is relative to the grid, so station 20 with -5 stands at 15, and a
    // slot reaching back past station 0 fails.
    auto checkSlot = [&](const DataNode& node, Slot s) {
        if (std::abs(s.lateral) > half - 1.0f) node.fail("a place on the road (sideways within ±" + metres(half - 1.0f) + " m)");
        float station = grid.station + s.along;
        if (station < 0 || station >= finish.at.front())
            node.fail("a place between the road's start and the finish (station " + metres(station) + " m)");
    };
    checkSlot(g["player"], grid.player);
    for (std::size_t i = 0; i < grid.opponents.size(); ++i) checkSlot(g["opponents"].at(i), grid.opponents[i]);

    DataNode fin = root["finish"]["at"];
    // The run-out has to fit on the road behind the finish: with 1000 m of road and a run-out of
    // 60, the finish may stand at 940 at the latest.
    if (finish.at.front() <= playerStart() || finish.at.front() + waypoints.opponentRunOut > length)
        fin.fail("a station past the player's start (" + metres(playerStart()) + " m) that leaves " +
                 metres(waypoints.opponentRunOut) + " m of road for the opponents' run-out (road " + metres(length) + " m)");
    // Gates must lie strictly between the player's start and the finish, each further on than the
    // one before, so duplicates fail too.
    auto checkGates = [&](const char* field, const Gates& gates) {
        for (std::size_t i = 0; i < gates.at.size(); ++i) {
            DataNode at = root[field]["at"].at(i);
            if (gates.at[i] <= playerStart() || gates.at[i] >= finish.at.front())
                at.fail("a station between the player's start (" + metres(playerStart()) + " m) and the finish (" +
                        metres(finish.at.front()) + " m)");
            if (i > 0 && gates.at[i] <= gates.at[i - 1]) at.fail("a station after the previous one");
        }
    };
    checkGates("markers", markers);
    checkGates("checkpoints", checkpoints);

    for (std::size_t i = 0; i < jumps.size(); ++i) {
        DataNode at = root["road"]["jumps"].at(i)["at"];
        // Measured at the landing's end: a jump at 100 with a ramp of 8 and a landing of 20 needs
        // road up to 128. The next jump may start at exactly 128.
        if (jumps[i].end() > length) at.fail(onRoad + " with the whole landing on it");
        if (i > 0 && jumps[i].at < jumps[i - 1].end()) at.fail("a station after the previous jump's landing");
    }
    for (std::size_t i = 0; i < brakeZones.size(); ++i) {
        DataNode zone = root["brakeZones"]["zones"].at(i);
        const BrakeZone& z = brakeZones[i];
        if (z.to > length) zone["to"].fail(onRoad);
        // With this and the test above, "from" is also known to lie on the road and needs no test
        // of its own.
        if (z.to <= z.from) zone["to"].fail("a station after \"from\" (" + metres(z.from) + " m)");
        // Opponents leave a zone when they leave its volume: overlapping zones would release them early.
        if (i > 0 && z.from < brakeZones[i - 1].to) zone["from"].fail("a station after the previous zone's end");
    }
    for (std::size_t i = 0; i < scenery.size(); ++i) {
        DataNode prop = root["scenery"].at(i);
        if (scenery[i].at > length) prop["at"].fail(onRoad);
        // Only the prop's centre is measured, 1 m beyond the road's edge; its model and scale play
        // no part.
        if (std::abs(scenery[i].offset) < half + 1.0f)
            prop["offset"].fail("a place off the road (at least " + metres(half + 1.0f) + " m either side of its centre)");
    }
    for (std::size_t i = 0; i < deadlyZones.size(); ++i) {
        DataNode zone = root["deadlyZones"].at(i);
        const DeadlyZone& d = deadlyZones[i];
        if (d.at > length) zone["at"].fail(onRoad);
        // The radius is added so that the pond's rim, not just its centre, stays off the road: on
        // a 10 m road a radius of 6 needs an offset of at least 11. Ponds may come in any order.
        if (std::abs(d.offset) < half + d.radius) zone["offset"].fail("a place off the road (at least " + metres(half + d.radius) + " m from its centre)");
    }
}

#include "TrackGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "scenes/TrackRoad.hpp"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr float kStep = 4.0f;          // metres between the points a layout is checked on
constexpr float kSeparation = 80.0f;   // closest two far-apart parts of the road may come
constexpr float kSameStretch = 100.0f; // road closer than this along the road is the same stretch
constexpr float kGridStation = 50.0f;
constexpr float kFirstStraight = 120.0f;
constexpr float kRunOut = 170.0f;      // straight road past the finish line
constexpr float kMaxGrade = 0.105f;    // steepest slope the profile may reach between knots
constexpr float kRoadWidth = 12.0f;
// Sharp turns: tighter than this needs a brake zone; the target speed keeps a car's sideways pull near
// half of gravity.
constexpr float kSharpRadius = 60.0f;
constexpr float kGrip = 0.5f;

float round1(float v) { return std::round(v * 10.0f) / 10.0f; }

// Numbers as a designer would type them: whole numbers without a decimal point, others with three
// decimals at most and no float noise.
nlohmann::ordered_json n(float v) {
    double d = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    if (d == std::round(d) && std::fabs(d) < 1e9) return static_cast<long long>(d);
    return d;
}
nlohmann::ordered_json list(const std::vector<float>& v) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (float x : v) out.push_back(n(x));
    return out;
}

// The track file's layout: objects and arrays of plain values on one line, everything else indented.
void write(std::ostringstream& o, const nlohmann::ordered_json& j, int indent) {
    auto flat = [](const nlohmann::ordered_json& v) {
        if (!v.is_structured()) return true;
        for (auto& e : v) {
            if (e.is_object()) return false;
            if (e.is_array())
                for (auto& x : e)
                    if (x.is_structured()) return false;
        }
        return v.size() <= 12 || v.is_array();
    };
    if (!j.is_structured() || (flat(j) && j.dump().size() < 100)) {
        o << j.dump();
        return;
    }
    std::string pad(indent + 2, ' ');
    bool obj = j.is_object();
    o << (obj ? "{\n" : "[\n");
    std::size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        o << pad;
        if (obj) o << nlohmann::json(it.key()).dump() << ": ";
        write(o, *it, indent + 2);
        o << (i + 1 < j.size() ? ",\n" : "\n");
    }
    o << std::string(indent, ' ') << (obj ? "}" : "]");
}

nlohmann::ordered_json color(eng::Color c) { return {n(c.r), n(c.g), n(c.b)}; }

nlohmann::ordered_json gates(const TrackData::Gates& g, bool single) {
    nlohmann::ordered_json j;
    if (single) j["at"] = n(g.at.front());
    else j["at"] = list(g.at);
    j["width"] = n(g.width);
    j["height"] = n(g.height);
    j["depth"] = n(g.depth);
    return j;
}

nlohmann::ordered_json surface(const TrackData::Surface& s) {
    return {{"tag", s.tag},           {"material", s.material},       {"color", color(s.color)},
            {"friction", n(s.friction)}, {"dust", color(s.dust)},        {"groundSound", s.groundSound},
            {"brakeSound", s.brakeSound}};
}

}  // namespace

TrackGenerator::TrackGenerator(const TrackPlan& plan) : plan_(plan), state_(plan.seed * 0x9E3779B97F4A7C15ull + 1) {
    // The road keeps inside a square sized so that a road of this length fills it loosely.
    half_ = 0.5f * std::max(700.0f, std::sqrt((plan.raceDistance + 400.0f) * 250.0f));
    finish_ = kGridStation - 16.0f + plan.raceDistance;
}

// xorshift64*: the same seed gives the same tracks on every machine and compiler.
double TrackGenerator::uniform(double a, double b) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return a + (b - a) * static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0);
}

TrackData TrackGenerator::generate() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        TrackData t;
        baseSettings(t);
        if (!layOut(t) || !shapeProfile(t)) continue;
        placeJumps(t);
        // Every track has a few sharp turns to brake for, more on the later ones.
        if (!placeBrakeZones(t) || static_cast<int>(t.brakeZones.size()) < 2 + plan_.index / 4) continue;
        placeGates(t);
        placePonds(t);
        if (static_cast<int>(t.jumps.size()) < 1) continue;
        placeScenery(t, static_cast<std::uint64_t>(plan_.index) * 7919u + 17u);
        return t;
    }
    throw std::runtime_error("track " + std::to_string(plan_.index) + ": no layout fits the plan");
}

void TrackGenerator::baseSettings(TrackData& t) const {
    t.index = plan_.index;
    t.name = plan_.name;
    t.origin = {0, 0, 0};
    t.heading = 0;
    t.roadWidth = kRoadWidth;
    t.sampleSpacing = 2.0f;
    t.grid.station = kGridStation;
    t.grid.spawnHeight = 0.6f;
    t.grid.player = {0.0f, -16.0f};
    t.grid.opponents = {{-3.0f, 0.0f}, {3.0f, 0.0f}, {-3.0f, -8.0f}, {3.0f, -8.0f}};
    t.finish = {{finish_}, 44.0f, 10.0f, 6.0f};
    t.markers = {{}, 40.0f, 8.0f, 4.0f};
    t.checkpoints = {{}, 40.0f, 8.0f, 4.0f};
    t.brakeZoneMargin = 4.0f;
    t.mud = {"ground", "road_mud", {0.42f, 0.31f, 0.2f}, 0.9f, {0.47f, 0.36f, 0.25f}, "mud_roll", "mud_skid"};
    t.snow = {"ground", "road_snow", {0.92f, 0.94f, 0.97f}, 0.55f, {0.96f, 0.97f, 1.0f}, "snow_roll", "snow_skid"};
    TrackData::Terrain& g = t.terrain;
    g.cell = 4.0f;
    g.margin = 150.0f;
    g.verge = 2.0f;
    g.depth = 0.4f;
    g.blend = 6.0f;
    g.relax = 40.0f;
    g.sideRise = plan_.sideRise;
    g.riseCap = plan_.riseCap;
    g.hills = plan_.hills;
    g.hillSize = 180.0f;
    g.border = 25.0f;
    g.borderWidth = 70.0f;
    g.wallHeight = 30.0f;
    g.seed = static_cast<int>(plan_.seed % 100000);
    g.color = {0.36f, 0.42f, 0.25f};
    t.waypoints = {25.0f, 20.0f, 100.0f, 4.0f};
}

TrackGenerator::End TrackGenerator::endOf(const TrackData::Piece& p, const End& e) const {
    if (p.radius == 0.0f)
        return {e.x + std::sin(e.heading) * p.length, e.z + std::cos(e.heading) * p.length, e.heading, e.station + p.length};
    float sign = p.angle >= 0 ? 1.0f : -1.0f;
    float h1 = e.heading + sign * p.length / p.radius;
    return {e.x + sign * p.radius * (std::cos(e.heading) - std::cos(h1)),
            e.z + sign * p.radius * (std::sin(h1) - std::sin(e.heading)), h1, e.station + p.length};
}

std::vector<TrackGenerator::Point> TrackGenerator::sample(const TrackData::Piece& p, const End& e) const {
    std::vector<Point> out;
    for (float u = kStep; u <= p.length + 1e-3f; u += kStep) {  // NOLINT(clang-analyzer-security.FloatLoopCounter): the tracks were generated with this stepping; counting in integers would move every generated track by rounding
        TrackData::Piece part = p;
        part.length = u;
        End at = endOf(part, e);
        out.push_back({at.x, at.z, at.station});
    }
    return out;
}

// A new piece fits when it stays in the square and keeps away from every earlier part of the road that
// is not its own stretch; the allowed distance grows with the distance along the road up to kSeparation,
// so a road may bend round but must not run back alongside itself.
bool TrackGenerator::fits(const TrackData::Piece& p, const End& e) const {
    for (const Point& q : sample(p, e)) {
        if (std::fabs(q.x) > half_ || std::fabs(q.z) > half_) return false;
        for (const Point& r : points_) {
            float along = q.station - r.station;
            if (along < kSameStretch) break;  // oldest first: the rest is the piece's own stretch
            float need = std::min(kSeparation, 0.5f * along);
            float dx = q.x - r.x, dz = q.z - r.z;
            if (dx * dx + dz * dz < need * need) return false;
        }
    }
    return true;
}

TrackData::Piece TrackGenerator::choosePiece(const TrackData& t, const End& e) {
    const TrackData::Piece& last = t.pieces.back();
    bool lastStraight = last.radius == 0.0f;
    if (chance(lastStraight ? 0.3 : 0.55)) return {static_cast<float>(std::round(uniform(40, 200))), 0, 0};
    float radius, angle;
    // Sharp turns only come after a straight long enough to brake on; medium ones stay wide enough to
    // take without a brake zone.
    if (lastStraight && last.length >= 80.0f && chance(plan_.sharpShare)) {
        radius = static_cast<float>(std::round(uniform(25, 45)));
        angle = static_cast<float>(std::round(uniform(45, 100)));
    } else if (chance(0.55)) {
        radius = static_cast<float>(std::round(uniform(62, 100)));
        angle = static_cast<float>(std::round(uniform(25, 90)));
    } else {
        radius = static_cast<float>(std::round(uniform(100, 240)));
        angle = static_cast<float>(std::round(uniform(15, 60)));
    }
    // Lean towards turning back to the middle of the square, the more the farther out the road is.
    double toCentre = std::atan2(-e.x, -e.z) - e.heading;
    while (toCentre > kPi) toCentre -= 2 * kPi;
    while (toCentre < -kPi) toCentre += 2 * kPi;
    double out = std::min(1.0, static_cast<double>(std::hypot(e.x, e.z) / half_));
    double right = 0.5 + 0.45 * out * std::clamp(toCentre / (kPi / 2), -1.0, 1.0);
    if (!chance(right)) angle = -angle;
    return {radius * std::fabs(angle) * static_cast<float>(kPi) / 180.0f, radius, angle};
}

void TrackGenerator::rebuildPoints(const TrackData& t) {
    points_.clear();
    ends_.clear();
    End e{0, 0, 0, 0};
    points_.push_back({0, 0, 0});
    for (const TrackData::Piece& p : t.pieces) {
        for (const Point& q : sample(p, e)) points_.push_back(q);
        e = endOf(p, e);
        ends_.push_back(e);
    }
}

bool TrackGenerator::layOut(TrackData& t) {
    t.pieces = {{kFirstStraight, 0, 0}};
    rebuildPoints(t);
    const float lastTurns = finish_ - 200.0f;
    int fails = 0, backtracks = 0;
    while (backtracks < 600) {
        End e = ends_.back();
        TrackData::Piece p = e.station < lastTurns ? choosePiece(t, e) : TrackData::Piece{finish_ + kRunOut - e.station, 0, 0};
        bool finalStraight = e.station >= lastTurns;
        if (fits(p, e)) {
            t.pieces.push_back(p);
            rebuildPoints(t);
            fails = 0;
            if (finalStraight) return true;
            continue;
        }
        if (++fails < (finalStraight ? 1 : 25)) continue;
        // Stuck: take back a few pieces and try another way.
        int drop = 1 + static_cast<int>(uniform(0, 3));
        while (drop-- > 0 && t.pieces.size() > 1) t.pieces.pop_back();
        rebuildPoints(t);
        fails = 0;
        ++backtracks;
    }
    return false;
}

// Knots every 150–300 m with slopes drawn up to the plan's grade, the start kept level for the grid;
// heights stay within the plan's relief.
bool TrackGenerator::shapeProfile(TrackData& t) {
    const float length = t.roadLength();
    for (int attempt = 0; attempt < 60; ++attempt) {
        float h = round1(plan_.relief * 0.5f);
        t.profile = {{0, h}, {160, h}};
        float s = 160;
        while (s < length) {
            float span = static_cast<float>(std::round(uniform(150, 300)));
            s += span;
            float grade = static_cast<float>(uniform(-plan_.knotGrade, plan_.knotGrade));
            // A slope that would leave the relief turns back the other way.
            if (h + grade * span < 0.0f || h + grade * span > plan_.relief) grade = -grade;
            h = std::clamp(h + grade * span, 0.0f, plan_.relief);
            t.profile.push_back({std::round(s), round1(h)});
        }
        if (t.profile.back().station < length) t.profile.back().station = std::ceil(length);
        if (profileFits(t)) return true;
    }
    return false;
}

// The profile's own slope stays gentle, and where two far-apart parts of the road pass near each other
// their heights differ little enough for the land between them to be a slope, not a cliff.
bool TrackGenerator::profileFits(const TrackData& t) const {
    TrackData flat = t;
    flat.jumps.clear();
    TrackRoad road(flat);
    for (float s = 0; s + 1 < road.length(); s += 1.0f)
        if (std::fabs(road.baseHeight(s + 1) - road.baseHeight(s)) > kMaxGrade) return false;
    for (float a = 0; a < road.length(); a += 8.0f)  // NOLINT(clang-analyzer-security.FloatLoopCounter): the tracks were generated with this stepping; counting in integers would move every generated track by rounding
        for (float b = a + 200.0f; b < road.length(); b += 8.0f) {  // NOLINT(clang-analyzer-security.FloatLoopCounter): the tracks were generated with this stepping; counting in integers would move every generated track by rounding
            eng::Vector3 pa = road.centre(a), pb = road.centre(b);
            float d = std::hypot(pa.x - pb.x, pa.z - pb.z);
            if (d < 160.0f && std::fabs(pa.y - pb.y) > 0.2f * (d - 20.0f)) return false;
        }
    return true;
}

// Kickers go on straights of 100 m or more, away from the start and the finish, where the road is level
// enough that the landing stays downhill of the lip.
void TrackGenerator::placeJumps(TrackData& t) {
    TrackRoad road(t);
    std::vector<float> candidates;
    float s = 0;
    for (const TrackData::Piece& p : t.pieces) {
        if (p.radius == 0.0f && p.length >= 100.0f && s > 300.0f && s + p.length < finish_ - 150.0f) {
            float at = std::round(s + 30.0f);
            bool level = true;
            for (float u = at; u < at + 40.0f; u += 2.0f)  // NOLINT(clang-analyzer-security.FloatLoopCounter): the tracks were generated with this stepping; counting in integers would move every generated track by rounding
                level = level && std::fabs(road.baseHeight(u + 2) - road.baseHeight(u)) < 0.12f;
            if (level) candidates.push_back(at);
        }
        s += p.length;
    }
    // Spread the chosen ones over the race: every k-th candidate.
    int want = std::min<int>(plan_.jumps, static_cast<int>(candidates.size()));
    for (int i = 0; i < want; ++i) {
        float at = candidates[static_cast<std::size_t>((i + 0.5) * candidates.size() / want)];
        float height = round1(static_cast<float>(uniform(1.0, 1.6)));
        t.jumps.push_back({at, 10.0f, height, 24.0f});
    }
}

bool TrackGenerator::nearJumpOrZone(const TrackData& t, float station, float clearance) const {
    for (const TrackData::Jump& j : t.jumps)
        if (station > j.at - clearance && station < j.end() + clearance) return true;
    for (const TrackData::BrakeZone& z : t.brakeZones)
        if (station > z.from - clearance && station < z.to + clearance) return true;
    return false;
}

// Before every sharp turn: a zone from a braking distance ahead of the turn to half-way round it, whose
// volume holds no other part of the road and does not touch the zone before it (a car leaving one zone's
// volume while still in the next would be let go early).
bool TrackGenerator::placeBrakeZones(TrackData& t) {
    TrackRoad road(t);
    float s = 0;
    std::vector<TrackBox> boxes;
    for (const TrackData::Piece& p : t.pieces) {
        float start = s;
        s += p.length;
        if (p.radius == 0.0f || p.radius >= kSharpRadius || std::fabs(p.angle) < 30.0f) continue;
        float target = std::round(3.6f * std::sqrt(kGrip * 9.81f * p.radius) / 5.0f) * 5.0f;
        float approach = p.radius < 35.0f ? 90.0f : p.radius < 45.0f ? 70.0f : 50.0f;
        float to = std::round(start + std::min(0.5f * p.length, 35.0f));
        float lowest = t.brakeZones.empty() ? t.playerStart() + 20.0f : t.brakeZones.back().to + 5.0f;
        bool placed = false;
        for (; approach >= 20.0f && !placed; approach -= 10.0f) {
            float from = std::round(std::max(start - approach, lowest));
            if (start - from < 17.0f) break;  // too little road left to brake on
            TrackBox box = road.cover(from, to, t.brakeZoneMargin, 8.0f);
            bool clear = boxes.empty() || !box.overlapsFlat(boxes.back());
            for (float q = 0; clear && q < road.length(); q += 4.0f)
                if ((q < from - 40.0f || q > to + 40.0f) && box.containsFlat(road.centre(q))) clear = false;
            if (!clear) continue;
            t.brakeZones.push_back({from, to, target});
            boxes.push_back(box);
            placed = true;
        }
        if (!placed) return false;
    }
    return true;
}

// Markers split the race into five, checkpoints come about every 300 m; both keep off the jumps and the
// brake zones, moving on along the road until they are clear.
void TrackGenerator::placeGates(TrackData& t) {
    auto clearFrom = [&](float at) {
        while (nearJumpOrZone(t, at, 15.0f) && at < finish_ - 40.0f) at += 5.0f;
        return std::round(at);
    };
    for (int k = 1; k <= 4; ++k) {
        float at = clearFrom(t.playerStart() + plan_.raceDistance * static_cast<float>(k) / 5.0f);
        if (t.markers.at.empty() || at > t.markers.at.back() + 50.0f) t.markers.at.push_back(at);
    }
    int count = static_cast<int>(plan_.raceDistance / 300.0f);
    for (int k = 1; k < count; ++k) {
        float at = clearFrom(t.playerStart() + plan_.raceDistance * static_cast<float>(k) / static_cast<float>(count));
        if (at < finish_ - 40.0f && (t.checkpoints.at.empty() || at > t.checkpoints.at.back() + 100.0f)) t.checkpoints.at.push_back(at);
    }
}

// Ponds lie beside straights and gentle turns, on the outside, far enough from every other part of the
// road that nobody meets one by cutting a corner.
void TrackGenerator::placePonds(TrackData& t) {
    TrackRoad road(t);
    int placed = 0;
    for (int tries = 0; tries < 400 && placed < plan_.ponds; ++tries) {
        float at = std::round(static_cast<float>(uniform(t.playerStart() + 300.0f, finish_ - 200.0f)));
        if (nearJumpOrZone(t, at, 40.0f)) continue;
        float k = road.curvature(at);
        if (std::fabs(k) > 1.0f / 100.0f) continue;
        float radius = std::round(static_cast<float>(uniform(7, 10)));
        float side = k > 0 ? -1.0f : k < 0 ? 1.0f : (chance(0.5) ? 1.0f : -1.0f);
        float offset = side * std::round(kRoadWidth * 0.5f + t.terrain.verge + 1.5f * radius + 8.0f);
        eng::Vector3 c = road.point(at, offset);
        TrackRoad::Nearest n = road.nearest(c.x, c.z, 200.0f);
        if (!n.found || n.distance < std::fabs(offset) - 1.0f || std::fabs(n.station - at) > 20.0f) continue;
        bool clear = true;
        for (const TrackData::DeadlyZone& d : t.deadlyZones) clear = clear && std::fabs(d.at - at) > 400.0f;
        if (!clear) continue;
        t.deadlyZones.push_back({at, offset, radius, 1.5f});
        ++placed;
    }
    std::sort(t.deadlyZones.begin(), t.deadlyZones.end(),
              [](const TrackData::DeadlyZone& a, const TrackData::DeadlyZone& b) { return a.at < b.at; });
}

// Every 30 m or so on each side: mostly trees, bushes and rocks further out, fences, bales, barrels and
// tyre stacks close to the verge, a sign on the outside before each braking turn, now and then a shed or
// a house well back. A place is kept only when no other part of the road or a pond comes near it. On the
// snow mode's track trees wear snow and bushes give way to rocks.
void TrackGenerator::placeScenery(TrackData& t, std::uint64_t seed) {
    TrackRoad road(t);
    std::uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    auto pick = [&](double a, double b) { return static_cast<float>(a + (b - a) * next()); };
    const float half = t.roadWidth * 0.5f, verge = half + t.terrain.verge;
    const float reach = std::max(verge + 6.0f, t.terrain.margin - 10.0f);
    auto clear = [&](float at, float offset, float room) {
        eng::Vector3 c = road.point(at, offset);
        TrackRoad::Nearest n = road.nearest(c.x, c.z, std::fabs(offset) + 50.0f);
        if (!n.found || n.distance < std::fabs(offset) - 0.5f || n.distance < verge + room) return false;
        for (const TrackData::DeadlyZone& d : t.deadlyZones) {
            eng::Vector3 p = road.point(d.at, d.offset);
            if (std::hypot(p.x - c.x, p.z - c.z) < d.radius + room + 3.0f) return false;
        }
        return true;
    };
    auto add = [&](const char* model, const char* snow, float at, float offset, float heading, float scale) {
        TrackData::Prop p;
        p.model = model;
        p.snowModel = snow;
        p.at = std::round(at);
        p.offset = std::round(offset * 10.0f) / 10.0f;
        p.heading = std::round(std::fmod(heading + 720.0f, 360.0f));
        p.scale = std::round(scale * 100.0f) / 100.0f;
        t.scenery.push_back(p);
    };
    for (const TrackData::BrakeZone& z : t.brakeZones) {
        // The turn bends towards the side of the sign's back; the sign stands on the outside.
        const float at = std::max(0.0f, z.from - 10.0f);
        const float k = road.curvature(z.to);
        const float side = k > 0 ? -1.0f : 1.0f;
        const char* sign = k > 0 ? "sign-right" : "sign-left";
        if (clear(at, side * (verge + 2.0f), 1.0f)) add(sign, sign, at, side * (verge + 2.0f), road.heading(at) + 180.0f, 1.0f);
    }
    const float length = t.roadLength();
    for (float at = 15.0f; at < length - 5.0f; at += pick(22, 38)) {  // NOLINT(clang-analyzer-security.FloatLoopCounter): the tracks were generated with this stepping; counting in integers would move every generated track by rounding
        for (float side : {-1.0f, 1.0f}) {
            if (next() < 0.25) continue;
            const double roll = next();
            const float heading = road.heading(at);
            if (roll < 0.12) {  // close to the verge
                const char* near[] = {"fence", "hay-bale", "barrel", "tyre-stack"};
                const int k = static_cast<int>(next() * 4) % 4;
                const float offset = side * (verge + pick(1.5, 3.5));
                if (clear(at, offset, 1.0f))
                    add(near[k], near[k], at, offset, k == 0 ? heading + 90.0f : pick(0, 360), 1.0f);
            } else if (roll < 0.16) {  // a building well back
                const bool house = next() < 0.4;
                const float offset = side * std::min(reach, verge + pick(20, 32));
                if (clear(at, offset, 8.0f)) add(house ? "house" : "shed", house ? "house" : "shed", at, offset, heading + (side > 0 ? -90.0f : 90.0f), 1.0f);
            } else {
                const double kind = next();
                const char* model = kind < 0.4 ? "tree-pine" : kind < 0.65 ? "tree-leafy" : kind < 0.8 ? "bush" : kind < 0.95 ? "rock" : "rock-large";
                const char* snow = kind < 0.65 ? "tree-pine-snow" : kind < 0.8 ? "rock" : model;
                const float offset = side * std::min(reach, verge + pick(3, 30));
                if (clear(at, offset, 2.0f)) add(model, snow, at, offset, pick(0, 360), pick(0.8, 1.3));
            }
        }
    }
}

std::string TrackGenerator::toJson(const TrackData& t) {
    using J = nlohmann::ordered_json;
    J j;
    j["index"] = t.index;
    j["name"] = t.name;
    j["origin"] = {n(t.origin.x), n(t.origin.y), n(t.origin.z)};
    j["heading"] = n(t.heading);
    J pieces = J::array();
    for (const TrackData::Piece& p : t.pieces)
        pieces.push_back(p.radius == 0.0f ? J{{"straight", n(p.length)}} : J{{"turn", n(p.angle)}, {"radius", n(p.radius)}});
    J profile = J::array();
    for (const TrackData::Knot& k : t.profile) profile.push_back({n(k.station), n(k.height)});
    J jumps = J::array();
    for (const TrackData::Jump& jp : t.jumps)
        jumps.push_back({{"at", n(jp.at)}, {"ramp", n(jp.rampLength)}, {"height", n(jp.height)}, {"landing", n(jp.landingLength)}});
    j["road"] = {{"width", n(t.roadWidth)}, {"sampleSpacing", n(t.sampleSpacing)}, {"pieces", pieces}, {"profile", profile}, {"jumps", jumps}};
    J slots = J::array();
    for (const TrackData::Slot& s : t.grid.opponents) slots.push_back({n(s.lateral), n(s.along)});
    j["grid"] = {{"station", n(t.grid.station)}, {"spawnHeight", n(t.grid.spawnHeight)},
                 {"player", {n(t.grid.player.lateral), n(t.grid.player.along)}}, {"opponents", slots}};
    j["finish"] = gates(t.finish, true);
    j["markers"] = gates(t.markers, false);
    j["checkpoints"] = gates(t.checkpoints, false);
    J zones = J::array();
    for (const TrackData::BrakeZone& z : t.brakeZones) zones.push_back({{"from", n(z.from)}, {"to", n(z.to)}, {"targetSpeed", n(z.targetSpeed)}});
    j["brakeZones"] = {{"margin", n(t.brakeZoneMargin)}, {"zones", zones}};
    J ponds = J::array();
    for (const TrackData::DeadlyZone& d : t.deadlyZones)
        ponds.push_back({{"at", n(d.at)}, {"offset", n(d.offset)}, {"radius", n(d.radius)}, {"depth", n(d.depth)}});
    j["deadlyZones"] = ponds;
    J props = J::array();
    for (const TrackData::Prop& p : t.scenery) {
        J prop = {{"model", p.model}};
        if (p.snowModel != p.model) prop["snow"] = p.snowModel;
        prop["at"] = n(p.at);
        prop["offset"] = n(p.offset);
        prop["heading"] = n(p.heading);
        if (p.scale != 1.0f) prop["scale"] = n(p.scale);
        props.push_back(prop);
    }
    j["scenery"] = props;
    j["surfaces"] = {{"mud", surface(t.mud)}, {"snow", surface(t.snow)}};
    const TrackData::Terrain& g = t.terrain;
    j["terrain"] = {{"cell", n(g.cell)},         {"margin", n(g.margin)},     {"verge", n(g.verge)},       {"depth", n(g.depth)},
                    {"blend", n(g.blend)},       {"relax", n(g.relax)},       {"sideRise", n(g.sideRise)}, {"riseCap", n(g.riseCap)},
                    {"hills", n(g.hills)},       {"hillSize", n(g.hillSize)}, {"border", n(g.border)},     {"borderWidth", n(g.borderWidth)},
                    {"wallHeight", n(g.wallHeight)}, {"seed", g.seed},        {"color", color(g.color)}};
    j["waypoints"] = {{"rankSpacing", n(t.waypoints.rankSpacing)}, {"opponentSpacing", n(t.waypoints.opponentSpacing)},
                      {"opponentRunOut", n(t.waypoints.opponentRunOut)}, {"navReach", n(t.waypoints.navReach)}};
    std::ostringstream o;
    write(o, j, 0);
    o << "\n";
    return o.str();
}

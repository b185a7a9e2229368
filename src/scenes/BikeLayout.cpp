/*
 * Turns the "model" section of the bikes file into a `BikeLayout`, with numbers held to a range as
 * they are read. `load` opens the file and passes it to `read`, which also accepts a file parsed
 * elsewhere. A bad value ends the read with `eng::DataError`, so the caller gets a whole layout or
 * none.
 */
#include "scenes/BikeLayout.hpp"

#include "platform/core/DataFile.hpp"

using namespace eng;

namespace {
// Metres from the bike's origin within which every part of the bike and rider lies.
constexpr double kReach = 5.0;
// Metres from the bike within which a camera view stands.
constexpr double kViewReach = 50.0;

BikeLayout::Box readBox(const DataNode& n) {
    BikeLayout::Box b;
    b.center = n["center"].vector3(-kReach, kReach);
    // The lower bound rules out a flat box; the upper one is twice the reach because a box may
    // extend to both sides of the origin.
    b.size = n["size"].size3(0.01, 2 * kReach);
    return b;
}

Color readColor(const DataNode& n) {
    std::vector<float> c = n.numbers(0.0, 1.0);
    // Must come before the indexing below, which would run past the end of a shorter list.
    if (c.size() != 3 && c.size() != 4) n.fail("a colour [r, g, b] with values from 0 to 1");
    // Alpha is optional: [1, 0.5, 0] is read as opaque.
    return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
}

BikeLayout::Limb readLimb(const DataNode& n) {
    BikeLayout::Limb l;
    l.name = n["name"].string();
    l.shape = n["shape"].string();
    // `BikeFactory::buildRider` makes a capsule of whatever is not a box or sphere, so a misspelt
    // shape has to be stopped here.
    if (l.shape != "box" && l.shape != "sphere" && l.shape != "capsule") n["shape"].fail("\"box\", \"sphere\" or \"capsule\"");
    l.position = n["position"].vector3(-kReach, kReach);
    l.size = n["size"].size3(0.01, kReach);
    l.mass = n["mass"].numberF(0.1, 500.0);
    return l;
}
}  // namespace

BikeLayout BikeLayout::load() { return read(DataFile::load(fileName)); }

BikeLayout BikeLayout::read(const DataFile& file) {
    DataNode m = file.root()["model"];
    BikeLayout l;
    // Layers are numbered 0 to 31, one for each bit of a 32-bit mask.
    l.bikeLayer = m["layers"]["bike"].integer(0, 31);
    l.riderLayer = m["layers"]["rider"].integer(0, 31);
    l.body = readBox(m["body"]);
    l.wheelFront = m["wheelFront"].vector3(-kReach, kReach);
    l.wheelBack = m["wheelBack"].vector3(-kReach, kReach);
    l.handlebar = m["handlebar"].vector3(-kReach, kReach);
    l.grip = m["grip"].numberF(0.05, 1.0);
    l.footPeg = m["footPeg"].vector3(-kReach, kReach);
    l.brakeLight = m["brakeLight"].vector3(-kReach, kReach);
    l.exhaust = m["exhaust"].vector3(-kReach, kReach);
    for (const DataNode& v : m["views"].items(16))
        l.views.push_back({v["position"].vector3(-kViewReach, kViewReach), v["angles"].vector3(-360, 360)});
    for (const DataNode& s : m["surfaces"].items(32))
        l.surfaces.push_back({s["tag"].string(), s["dust"].boolean(), readColor(s["color"]), s["brakeSound"].string(),
                              s["groundSound"].string()});
    DataNode r = m["rider"];
    l.seat = r["seat"].vector3(-kReach, kReach);
    l.riderTrigger = readBox(r["trigger"]);
    // Limbs keep the file's order, and the factory creates them in it.
    for (const DataNode& limb : r["limbs"].items(1, 32)) l.limbs.push_back(readLimb(limb));
    return l;
}

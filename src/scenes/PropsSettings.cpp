/*
 * Turns the props data file into one plain settings value, group by group. load() opens the file
 * and hands it to read(), which copies each field out with the bounds it must keep to. Both track
 * lists pass through trackList(), and holds() later answers whether a track is in such a list.
 * Nothing is cached, so each load() reads the file again.
 */
#include "scenes/PropsSettings.hpp"

#include <algorithm>

#include "platform/core/DataFile.hpp"

using namespace eng;

namespace {
// Keeps the file's order and any duplicates, which do no harm to holds(). An empty list gives an
// empty vector.
std::vector<int> trackList(const DataNode& n) {
    std::vector<int> out;
    for (const DataNode& t : n.items(16)) out.push_back(t.integer(1, 16));
    return out;
}
}  // namespace

PropsSettings PropsSettings::load() { return read(DataFile::load("props.json")); }

// Assigns every member, so the defaults in the header never survive a completed read.
PropsSettings PropsSettings::read(const DataFile& file) {
    PropsSettings p;
    const DataNode r = file.root();
    const DataNode b = r["barrier"];
    p.barrier.ahead = b.numberF("ahead", 0, 200);
    p.barrier.height = b.numberF("height", 0.3, 5);
    p.barrier.swingSeconds = b.numberF("swingSeconds", 0.2, 60);
    p.barrier.gateDepth = b.numberF("gateDepth", 0.2, 20);
    const DataNode a = r["turnArrows"];
    p.turnArrows.minTurn = a.numberF("minTurn", 10, 360);
    p.turnArrows.before = a.numberF("before", 0, 200);
    p.turnArrows.offset = a.numberF("offset", 0, 50);
    p.turnArrows.spacing = a.numberF("spacing", 0.5, 20);
    p.turnArrows.interval = a.numberF("interval", 0.05, 10);
    p.turnArrows.perTrack = a.integer("perTrack", 0, 40);
    const DataNode l = r["checkpointLights"];
    p.checkpointLights.offset = l.numberF("offset", 0, 50);
    p.checkpointLights.height = l.numberF("height", 0.5, 20);
    p.checkpointLights.frequency = l.numberF("frequency", 0.05, 10);
    const DataNode s = r["siren"];
    p.siren.behind = s.numberF("behind", 0, 200);
    p.siren.offset = s.numberF("offset", -50, 50);
    const DataNode m = r["markers"];
    p.markers.height = m.numberF("height", 0, 50);
    // Must be read before the two sizes below, whose bounds come from it. With minSize 2 and
    // maxSize 6, maxSize is checked against 2 to 20 and startSize against 2 to 6.
    p.markers.minSize = m.numberF("minSize", 0.1, 20);
    p.markers.maxSize = m.numberF("maxSize", p.markers.minSize, 20);
    p.markers.startSize = m.numberF("startSize", p.markers.minSize, p.markers.maxSize);
    p.markers.speed = m.numberF("speed", 0.01, 50);
    const DataNode bi = r["birds"];
    p.birds.height = bi.numberF("height", 1, 200);
    p.birds.radius = bi.numberF("radius", 1, 200);
    p.birds.speedMod = bi.numberF("speedMod", 0, 50);
    p.birds.offset = bi.numberF("offset", 0, 500);
    const DataNode c = r["clouds"];
    p.clouds.count = c.integer("count", 0, 20);
    p.clouds.height = c.numberF("height", 5, 500);
    p.clouds.drift = c.numberF("drift", -20, 20);
    const DataNode y = r["yard"];
    p.yard.tracks = trackList(y["tracks"]);
    p.yard.at = y.numberF("at", 0, 1);
    // Signed: a negative value lies left of the road centre.
    p.yard.offset = y.numberF("offset", -500, 500);
    p.yard.body = y.numberF("body", -10, 10);
    p.yard.hand = y.numberF("hand", -10, 10);
    p.yard.tool = y.numberF("tool", -10, 10);
    p.yard.scoop = y.numberF("scoop", -10, 10);
    const DataNode ch = r["chain"];
    p.chain.tracks = trackList(ch["tracks"]);
    p.chain.at = ch.numberF("at", 0, 1);
    p.chain.offset = ch.numberF("offset", -500, 500);
    p.chain.links = ch.integer("links", 2, 30);
    p.chain.breakForce = ch.numberF("breakForce", 100, 1e6);
    return p;
}

// Compares the number as given. The lists count from 1 to 16, whereas TrackBuilder's indices run
// from 0 to 15. An empty list holds no track.
bool PropsSettings::holds(const std::vector<int>& tracks, int trackNumber) {
    return std::find(tracks.begin(), tracks.end(), trackNumber) != tracks.end();
}

/*
 * Turns each entry of a plan file's "tracks" list into a plan, in file order, passing the allowed
 * range along with each number it reads.
 */
#include "TrackPlan.hpp"

#include "platform/core/DataFile.hpp"

std::vector<TrackPlan> TrackPlan::load(const std::filesystem::path& file) {
    eng::DataFile f = eng::DataFile::loadPath(file);
    std::vector<TrackPlan> out;
    for (const eng::DataNode& n : f.root()["tracks"].items()) {
        TrackPlan p;
        // The position in the list is the index: the first entry gets 0. Inserting or moving an
        // entry renumbers those after it.
        p.index = static_cast<int>(out.size());
        p.name = n.string("name");
        p.seed = static_cast<std::uint64_t>(n.integer("seed", 0, 1 << 30));
        p.raceDistance = n.numberF("raceDistance", 500.0, 20000.0);
        p.sharpShare = n.numberF("sharpShare", 0.0, 1.0);
        p.relief = n.numberF("relief", 0.0, 200.0);
        p.knotGrade = n.numberF("knotGrade", 0.0, 0.1);
        p.jumps = n.integer("jumps", 1, 6);
        p.ponds = n.integer("ponds", 0, 4);
        p.hills = n.numberF("hills", 0.0, 50.0);
        p.sideRise = n.numberF("sideRise", 0.0, 0.5);
        p.riseCap = n.numberF("riseCap", 0.0, 100.0);
        out.push_back(p);
    }
    return out;
}

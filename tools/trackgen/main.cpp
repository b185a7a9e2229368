// trackgen: lays out the sixteen race tracks from tools/trackgen/plan.json and writes data/tracks/.
//   trackgen [--plan FILE] [--out DIR] [--only INDEX] [--preview DIR]
// The game reads only the written files; a designer may edit them by hand afterwards, or change a
// plan's seed and write that track again.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "CombatPlacer.hpp"
#include "TrackGenerator.hpp"
#include "TrackPlan.hpp"
#include "TrackPreview.hpp"
#include "platform/core/DataFile.hpp"
#include "scenes/TrackCombat.hpp"

namespace {

int usage() {
    std::fprintf(stderr, "usage: trackgen [--plan FILE] [--out DIR] [--only INDEX] [--preview DIR]\n");
    return 2;
}

// The written file must read back as the same track, through the game's own reader.
void checkReadsBack(const std::string& text, const std::string& name) {
    eng::DataFile file = eng::DataFile::parse(text, name);
    TrackCombat::Parse(file.root(), TrackData::Parse(file));
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root = MUDSNOW_CONTENT_ROOT;
    std::filesystem::path plan = root.parent_path() / "tools" / "trackgen" / "plan.json";
    std::filesystem::path combatPlan = root.parent_path() / "tools" / "trackgen" / "combat_plan.json";
    std::filesystem::path out = root / "tracks";
    std::filesystem::path preview;
    int only = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        if (a == "--plan") plan = argv[++i];
        else if (a == "--out") out = argv[++i];
        else if (a == "--only") only = std::atoi(argv[++i]);
        else if (a == "--preview") preview = argv[++i];
        else return usage();
    }
    try {
        std::filesystem::create_directories(out);
        const CombatPlacer combat(combatPlan);
        for (const TrackPlan& p : TrackPlan::load(plan)) {
            if (only >= 0 && p.index != only) continue;
            TrackData track = TrackGenerator(p).generate();
            char file[32];
            std::snprintf(file, sizeof file, "track_%02d.json", p.index);
            std::string text = CombatPlacer::addTo(TrackGenerator::toJson(track), combat.place(track));
            checkReadsBack(text, file);
            std::ofstream(out / file, std::ios::binary) << text;
            if (!preview.empty()) {
                std::filesystem::create_directories(preview);
                TrackPreview::write(track, preview / (std::string(file, 8) + ".ppm"));
            }
            std::printf("%-16s %-22s road %6.0f m  race %6.0f m  pieces %3zu  jumps %zu  brake zones %2zu  ponds %zu\n", file,
                        track.name.c_str(), track.roadLength(), track.raceDistance(), track.pieces.size(), track.jumps.size(),
                        track.brakeZones.size(), track.deadlyZones.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trackgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

// modelgen: writes the game's models, data/models/<name>.glb, from the primitive descriptions in this
// folder (bikes, rider outfits, cars and traffic, gates, the marshal, scenery, and what fights and moves
// beside the armed races: soldiers, guns, grenades, trams, boats, wrecks).
//   modelgen [--out DIR] [--only PART-OF-NAME] [--preview FILE.png]
// The bikes and the rider are laid out from data/bikes.json, so their nodes sit where the game hangs them.
// A designer may replace any written file with an exported model of the same name and nodes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "BikeModels.hpp"
#include "CombatModels.hpp"
#include "ModelPreview.hpp"
#include "RiderModels.hpp"
#include "TrackModels.hpp"
#include "VehicleModels.hpp"
#include "bike/BikeTuning.hpp"
#include "platform/render/ModelWriter.hpp"
#include "scenes/BikeLayout.hpp"

int main(int argc, char** argv) {
    std::filesystem::path out = std::filesystem::path(MUDSNOW_CONTENT_ROOT) / "models";
    std::string only;
    std::filesystem::path preview;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (a == "--preview" && i + 1 < argc) preview = argv[++i];
        else {
            std::fprintf(stderr, "usage: modelgen [--out DIR] [--only PART-OF-NAME] [--preview FILE.png]\n");
            return 2;
        }
    }
    try {
        const BikeLayout layout = BikeLayout::load();
        const float wheelRadius = BikeTuning::load(1).wheels.Radius;
        std::vector<eng::Model> models = BikeModels::make(layout, wheelRadius);
        for (eng::Model& m : RiderModels::make(layout)) models.push_back(std::move(m));
        for (eng::Model& m : VehicleModels::make()) models.push_back(std::move(m));
        for (eng::Model& m : TrackModels::make()) models.push_back(std::move(m));
        for (eng::Model& m : CombatModels::make()) models.push_back(std::move(m));
        std::filesystem::create_directories(out);
        std::size_t total = 0;
        for (const eng::Model& m : models) {
            if (!only.empty() && m.name.find(only) == std::string::npos) continue;
            eng::ModelWriter::write(m, out / (m.name + ".glb"));
            std::printf("%-18s %5zu triangles  %2zu nodes  %.1f x %.1f x %.1f m\n", m.name.c_str(), m.triangleCount(),
                        m.nodes.size(), m.boundsMax.x - m.boundsMin.x, m.boundsMax.y - m.boundsMin.y,
                        m.boundsMax.z - m.boundsMin.z);
            total += m.triangleCount();
        }
        if (!preview.empty()) {
            std::erase_if(models, [&](const eng::Model& m) { return !only.empty() && m.name.find(only) == std::string::npos; });
            ModelPreview::write(models, preview, only.empty() ? 200 : 400, only.empty() ? 8 : 4);
        }
        std::printf("%zu models, %zu triangles, in %s\n", models.size(), total, out.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "modelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

#include "scenes/TrackGeometry.hpp"

#include "scenes/TrackBuilder.hpp"
#include "scenes/TrackData.hpp"
#include "scenes/TrackRoad.hpp"
#include "scenes/TrackTerrain.hpp"

// Awake comes once, at the first activation; the root's own components wake before its children's, so
// everything built here is in place before the track's triggers and the drivable area switch on.
void TrackGeometry::Awake() { build(); }

void TrackGeometry::build() {
    if (built()) return;
    road_ = std::make_shared<TrackRoad>(*data_);
    terrain_ = std::make_shared<TrackTerrain>(*data_, *road_, basins_);
    TrackBuilder::buildHeavy(gameObject(), *data_, *road_, terrain_);
}

bool TrackGeometry::dig(const TrackTerrain::Basin& basin) {
    if (built()) return false;
    basins_.push_back(basin);
    return true;
}

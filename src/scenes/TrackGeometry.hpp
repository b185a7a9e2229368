#pragma once
/// Sits on a track's root object and builds the track's heavy parts (land, road surfaces, walls, the
/// drivable area) the first time the track is activated, so that loading the race scene stays quick.
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "scenes/TrackTerrain.hpp"

class TrackData;
class TrackRoad;

class TrackGeometry : public eng::Component {
public:
    explicit TrackGeometry(std::shared_ptr<const TrackData> data) : data_(std::move(data)) {}

    void Awake() override;

    /// Whether the heavy parts exist yet.
    bool built() const { return terrain_ != nullptr; }
    const TrackData& data() const { return *data_; }
    /// The road and the land, once built (null before).
    const TrackRoad* road() const { return road_.get(); }
    const TrackTerrain* terrain() const { return terrain_.get(); }
    /// Builds the heavy parts now unless they exist.
    void build();
    /// A lake's bowl for the land to hold once it is built; false (and nothing dug) when it already is.
    bool dig(const TrackTerrain::Basin& basin);

private:
    std::shared_ptr<const TrackData> data_;
    std::shared_ptr<const TrackRoad> road_;
    std::shared_ptr<const TrackTerrain> terrain_;
    std::vector<TrackTerrain::Basin> basins_;
};

#pragma once
/// Sits on a track's root object and builds the track's heavy parts (land, road surfaces, walls, the
/// drivable area) the first time the track is activated, so that loading the race scene stays quick.
#include <memory>

#include "platform/core/Component.hpp"

class TrackData;
class TrackRoad;
class TrackTerrain;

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

private:
    std::shared_ptr<const TrackData> data_;
    std::shared_ptr<const TrackRoad> road_;
    std::shared_ptr<const TrackTerrain> terrain_;
};

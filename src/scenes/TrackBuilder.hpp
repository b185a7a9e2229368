#pragma once
/// Turns a track file into scene objects. The light build (at scene build) makes the start grid, the
/// triggers with their race components (finish line and markers, checkpoints, deadly zones, the
/// opponents' brake zones), the jumps' places and both waypoint lists with their managers; the race
/// scene wires the race controller into them. The heavy build (at the track's first activation) makes
/// the land, the road surfaces, the walls and the drivable area.
#include <memory>
#include <string>
#include <vector>

#include "scenes/TrackObjects.hpp"

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng
class TrackBox;
class TrackData;
class TrackRoad;
class TrackTerrain;

class TrackBuilder {
public:
    static constexpr int kTrackCount = 16;
    /// Layer of the land and the road surfaces: what racers drive on rather than steer round. Clear of
    /// the bike's and rider's layers (data/bikes.json), which the opponents' obstacle rays must still see.
    static constexpr int groundLayer = 10;
    /// Metres between the posts of the start gate and finish arch models; they are stretched to the road.
    static constexpr float kGateModelSpan = 16.0f;

    /// The file of a track index, relative to the content folder ("tracks/track_03.json").
    static std::string fileName(int trackIndex);
    /// Reads and checks a track file; throws eng::DataError naming the file, the field and what was expected.
    static TrackData load(int trackIndex);
    /// The same, and the file as read in `file`.
    static TrackData load(int trackIndex, eng::DataFile& file);

    /// Builds the cheap objects under `levelRoot` and puts the component there that builds the rest when
    /// the root is first activated.
    static TrackObjects buildLight(eng::GameObject& levelRoot, const std::shared_ptr<const TrackData>& data);
    static TrackObjects buildLight(eng::GameObject& levelRoot, const TrackData& data);
    /// Builds the land, road surfaces, walls and the drivable area under `levelRoot`.
    static void buildHeavy(eng::GameObject& levelRoot, const TrackData& data, const TrackRoad& road,
                           const std::shared_ptr<const TrackTerrain>& terrain);
    /// Loads all sixteen tracks and builds each under a new inactive root ("Track 00", ...). With `onlyTrack`
    /// given, the others get their inactive roots only: their files are not even read.
    static std::vector<TrackObjects> buildAll(eng::Scene& scene, eng::Transform* parent = nullptr,
                                              int onlyTrack = -1);

private:
    static eng::GameObject& child(eng::GameObject& parent, std::string name);
    static eng::GameObject& trigger(eng::GameObject& parent, std::string name, const std::string& tag,
                                    const TrackBox& box);
    static void buildGrid(TrackObjects& out, const TrackData& data, const TrackRoad& road);
    static void buildGates(TrackObjects& out, const TrackData& data, const TrackRoad& road);
    static void buildGateModels(TrackObjects& out, const TrackData& data, const TrackRoad& road);
    static void buildScenery(eng::GameObject& root, const TrackData& data, const TrackRoad& road, const TrackTerrain& terrain);
    static void buildWaypoints(TrackObjects& out, const TrackData& data, const TrackRoad& road);
    static void buildBrakeZones(TrackObjects& out, const TrackData& data, const TrackRoad& road);
    static void buildFeatures(TrackObjects& out, const TrackData& data, const TrackRoad& road);
    static void buildLand(eng::GameObject& root, const TrackData& data, const TrackTerrain& terrain);
    static void buildWalls(eng::GameObject& root, const TrackData& data, const TrackTerrain& terrain);
    static void buildSurfaces(eng::GameObject& root, const TrackData& data, const TrackRoad& road);
    static void buildDrivableArea(eng::GameObject& root, const TrackData& data, const std::shared_ptr<const TrackTerrain>& terrain);
    static void settlePonds(eng::GameObject& root, const TrackData& data, const TrackRoad& road, const TrackTerrain& terrain);
};

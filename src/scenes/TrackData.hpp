#pragma once
/// One race track as its file in data/tracks/ describes it: the road (pieces, height profile, jumps), the
/// start grid, the finish, markers, checkpoints, brake zones, deadly zones, the two surfaces, the terrain
/// and the waypoint spacing. Places along the road are stations: metres from the road's start.
#include <string>
#include <vector>

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class DataFile;
class DataNode;
}  // namespace eng

class TrackData {
public:
    /// A straight (radius 0) or a circular turn of `angle` degrees (positive turns right).
    struct Piece {
        float length = 0;  ///< metres along the road
        float radius = 0;  ///< 0 for a straight
        float angle = 0;   ///< degrees, positive to the right
    };
    /// A height of the road centre at a station; heights between knots follow a smooth curve.
    struct Knot {
        float station = 0;
        float height = 0;
    };
    /// A kicker on the road: a ramp up to `height`, then a longer landing back down.
    struct Jump {
        float at = 0;             ///< station where the ramp starts
        float rampLength = 0;     ///< metres of the ramp
        float height = 0;         ///< metres above the road at the lip
        float landingLength = 0;  ///< metres of the landing slope
        float end() const { return at + rampLength + landingLength; }
    };
    /// A place on the grid: sideways (positive right) and along the road from the grid's station.
    struct Slot {
        float lateral = 0;
        float along = 0;
    };
    struct Grid {
        float station = 0;          ///< the front row's station
        float spawnHeight = 0;      ///< how high above the road racers are put
        Slot player;                ///< the player's start point
        std::vector<Slot> opponents;  ///< the four opponents' slots
    };
    /// Trigger volumes across the road at some stations: width across, height, depth along the road.
    struct Gates {
        std::vector<float> at;
        float width = 0, height = 0, depth = 0;
    };
    /// Opponents slow towards `targetSpeed` (km/h) between two stations.
    struct BrakeZone {
        float from = 0, to = 0;
        float targetSpeed = 0;
    };
    /// A pond beside the road that ends the race of a rider who falls in.
    struct DeadlyZone {
        float at = 0;      ///< station of the road point it lies beside
        float offset = 0;  ///< metres from the road centre, positive to the right
        float radius = 0;  ///< metres
        float depth = 0;   ///< how far the terrain dips below its surroundings
    };
    /// Something that stands beside the road for the look of it (a tree, a rock, a fence, a shed): drawn in
    /// the window only, never touched by the race. `snowModel` stands there on the snow mode's track.
    struct Prop {
        std::string model;      ///< a file of data/models/ without ".glb"
        std::string snowModel;  ///< the same as `model` unless the file names another
        float at = 0;           ///< station of the road point it stands beside
        float offset = 0;       ///< metres from the road centre, positive to the right
        float heading = 0;      ///< degrees about Y
        float scale = 1;
    };
    /// How one of the two modes' road surface looks and grips.
    struct Surface {
        std::string tag;       ///< tag of the road collider (what wheels and the reset probe see)
        std::string material;  ///< what the renderer draws it with
        eng::Color color;
        float friction = 0;
        eng::Color dust;       ///< colour of the dust the wheels throw
        std::string groundSound, brakeSound;
    };
    struct Terrain {
        float cell = 0;        ///< metres between height samples
        float margin = 0;      ///< metres of land from the road's outermost point to the world's edge
        float verge = 0;       ///< width of the sloped strip at each road edge
        float depth = 0;       ///< how far the land under the road lies below it
        float blend = 0;       ///< metres over which the land climbs out of the dip under the road
        float relax = 0;       ///< metres over which the land leaves the road's height for the hills'
        float sideRise = 0;    ///< slope of the land rising away from the road
        float riseCap = 0;     ///< most the land rises above the road from that slope
        float hills = 0;       ///< height of the rolling hills far from the road
        float hillSize = 0;    ///< metres across one hill
        float border = 0;      ///< height the land climbs to at the world's edge
        float borderWidth = 0;
        float wallHeight = 0;  ///< walls above the highest land at the world's edge
        int seed = 0;
        eng::Color color;
    };
    struct Waypoints {
        float rankSpacing = 0;      ///< metres between the ranking waypoints (start to finish)
        float opponentSpacing = 0;  ///< metres between the opponents' waypoints
        float opponentRunOut = 0;   ///< metres past the finish that the opponents' loop reaches
        float navReach = 0;         ///< how far above the land a car still counts as on the drivable area
    };

    std::string file;  ///< "data/tracks/track_03.json": named in every error
    int index = 0;
    std::string name;
    eng::Vector3 origin;  ///< the road's start point (its height comes from the profile)
    float heading = 0;    ///< the road's first direction, degrees about Y (0 = +Z)
    float roadWidth = 0;
    float sampleSpacing = 0;  ///< metres between the road's cross sections where it bends most
    std::vector<Piece> pieces;
    std::vector<Knot> profile;
    std::vector<Jump> jumps;
    Grid grid;
    Gates finish, markers, checkpoints;
    float brakeZoneMargin = 0;  ///< metres a brake zone's volume reaches beyond the road edges
    std::vector<BrakeZone> brakeZones;
    std::vector<DeadlyZone> deadlyZones;
    std::vector<Prop> scenery;
    Surface mud, snow;
    Terrain terrain;
    Waypoints waypoints;

    /// Reads a whole track; throws eng::DataError naming the file, the field and what was expected.
    static TrackData Parse(const eng::DataFile& file);

    /// Metres of road, the sum of the pieces.
    float roadLength() const;
    /// The player's start station.
    float playerStart() const { return grid.station + grid.player.along; }
    /// Metres of road the player rides from the start point to the finish line.
    float raceDistance() const { return finish.at.front() - playerStart(); }

private:
    void readRoad(const eng::DataNode& root);
    void readProfile(const eng::DataNode& node);
    void readFeatures(const eng::DataNode& root);
    void readScenery(const eng::DataNode& root);
    void checkPlaces(const eng::DataNode& root) const;
};

#pragma once
/// A flat test loop for opponent cars: ten waypoints on a road 20 m wide and about 600 m round, one tight
/// turn with a brake zone before it, a wall at the edge of the start straight, and four cars on the
/// "rally-hatch" tuning: three on the grid and one parked nose-first against the wall. The cars start
/// released (`canControl` true). Used by tests and benchmarks; its geometry is fixed here because it is a
/// yardstick, not a level.
#include <string>
#include <vector>

#include "platform/math/Quaternion.hpp"

namespace eng {
class Engine;
class GameObject;
class Scene;
}  // namespace eng

struct CarTuning;
class Drovak_AICarController;

class OpponentTestTrack {
public:
    static constexpr const char* name = "OpponentTestTrack";
    /// Half the road's width, m.
    static constexpr float halfWidth = 10.0f;
    /// Waypoint index of the tight turn; the brake zone lies before it.
    static constexpr int tightTurn = 5;
    /// The pass radius the track's drivers use (its waypoints are 57 m apart).
    static constexpr int passRadius = 15;
    /// Number of cars `build` places; the last one is the one at the wall.
    static constexpr int carCount = 4;
    /// Layer of the ground, which the drivers' obstacle rays leave out.
    static constexpr int groundLayer = 8;

    /// Where a car stands at the start and which way it faces.
    struct Slot {
        eng::Vector3 position;
        eng::Quaternion rotation;
    };

    /// The whole scene: the track and four cars.
    static void build(eng::Scene& scene);
    /// The track alone: ground (all of it walkable), waypoints, brake zone and wall.
    static void buildTrack(eng::Scene& scene);
    static void registerIn(eng::Engine& engine);

    /// Makes `go` a car of `tuning` standing at `slot`, its driver set up as this track's drivers are
    /// (pass radius, ground left out of the rays) and capped at `speedLimit` km/h.
    static Drovak_AICarController& dressCar(eng::GameObject& go, const CarTuning& tuning, Slot slot,
                                            float speedLimit, std::string tag);
    /// The waypoints in driving order (the loop closes from the last to the first).
    static std::vector<eng::Vector3> centreline();
    /// Distance across the ground from `p` to the road's centre line.
    static float distanceFromCentreline(eng::Vector3 p);
    /// The speed cap of the driver in start slot `index`, km/h: the grid is in order of pace, so the cars
    /// spread out instead of racing side by side for three laps.
    static float SpeedLimit(int index);
    /// Start slots on the ground (a car stands its ride height above): 0..2 on the grid, 3 against the wall.
    static Slot startSlot(int index);
    /// The point `along` metres down the start straight (the last waypoint to the first), `right` metres to
    /// the right of its centre line, at ground level.
    static eng::Vector3 onStartStraight(float along, float right);
};

#pragma once
/// A proving ground for the player's bike: a long flat street, a slope, a 2 m jump ramp, a wall, a parked
/// van tagged "Traffic", a slalom of six gates, and one bike with its rider, the bike camera and its HUD.
/// Each feature has its own lane along +Z, so a ride on one never meets another.
#include <array>

#include "platform/math/Vector3.hpp"
#include "scenes/BikeFactory.hpp"

namespace eng {
class Engine;
class Scene;
class Text;
class Image;
}  // namespace eng

class BikeCamera;
class Skidmarks;

class BikeTestGround {
public:
    static constexpr const char* name = "BikeTestGround";

    // Lanes (x) and where their features start (z); the ground's top is at y = 0.
    static constexpr float kStreetLane = 0.0f;        ///< long straight, 3 km
    static constexpr float kStreetLength = 3000.0f;
    static constexpr float kSlalomLane = -60.0f;
    static constexpr float kSlalomFirstGate = 150.0f; ///< z of the first gate
    static constexpr float kSlalomGateGap = 45.0f;    ///< z between gates
    static constexpr float kSlalomOffset = 2.5f;      ///< gates alternate this far right and left of the lane
    static constexpr float kSlalomGateWidth = 4.0f;   ///< between the poles of a gate
    static constexpr int kSlalomGates = 6;
    static constexpr float kRampLane = 60.0f;
    static constexpr float kRampStart = 250.0f;       ///< z where the ramp leaves the ground
    static constexpr float kRampLength = 8.0f;
    static constexpr float kRampHeight = 2.0f;
    static constexpr float kWallLane = 120.0f;
    static constexpr float kWallZ = 60.0f;            ///< near face of the wall
    static constexpr float kTrafficLane = 180.0f;
    static constexpr float kTrafficZ = 150.0f;        ///< rear of the parked van
    static constexpr float kSlopeLane = -150.0f;
    static constexpr float kSlopeStart = 40.0f;       ///< z where the slope begins
    static constexpr float kSlopeLength = 60.0f;
    static constexpr float kSlopeHeight = 10.0f;
    /// Height of the bike's origin when it stands on flat ground.
    static constexpr float kRideHeight = 0.8f;

    /// Options of one build of the ground.
    struct Options {
        int bikeNumber = 1;
        BikeBuildOptions bike;
    };

    /// What the ground made, for tests and the autopilot.
    struct Made {
        BikeParts bike;
        BikeCamera* camera = nullptr;
        Skidmarks* skidmarks = nullptr;
        eng::Text* speedText = nullptr;
        eng::Text* gearText = nullptr;
        eng::Image* needle = nullptr;
        eng::Image* boostBar = nullptr;
    };

    /// Builds the ground with bike 1.
    static void build(eng::Scene& scene);
    /// Builds the ground with the chosen bike.
    static Made build(eng::Scene& scene, const Options& options);
    /// Adds the scene (with bike 1) to the engine's build list.
    static void registerIn(eng::Engine& engine);
    /// Centre of gate `i` (0..5) on the ground.
    static eng::Vector3 slalomGate(int i);

private:
    static void buildGround(eng::Scene& scene);
    static void buildCamera(eng::Scene& scene, Made& made);
};

#pragma once
/// A small scene for the first runs of the engine: a rider circling a cone, a lap counter on a scheduled
/// call and a routine that waves a flag, each printing what it does.
#include <string>

namespace eng {
class Engine;
class Scene;
}  // namespace eng

class DemoScene {
public:
    static constexpr const char* name = "Demo";
    /// Builds the scene's objects and components.
    static void build(eng::Scene& scene);
    /// Adds the scene to the engine's build list.
    static void registerIn(eng::Engine& engine);
};

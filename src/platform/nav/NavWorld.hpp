#pragma once
/// The walkable areas of one scene, and the ground queries that its navigation agents make on them.
#include <optional>
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/core/SceneSystem.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class NavArea;
class Scene;

class NavWorld : public SceneSystem {
public:
    explicit NavWorld(Scene&) {}

    /// Areas join while active and enabled, and leave when switched off or destroyed.
    void add(NavArea& area);
    void remove(const NavArea& area);

    /// Where something at `world` stands, when it is on some area; among overlapping areas the one whose
    /// ground is vertically nearest wins (the first joined on a tie).
    std::optional<Vector3> GroundAt(Vector3 world) const;
    /// The nearest walkable point to `world` across the XZ plane; nothing when the scene has no area.
    std::optional<Vector3> ClosestPoint(Vector3 world) const;

private:
    std::vector<Handle<NavArea>> areas_;
};

}  // namespace eng

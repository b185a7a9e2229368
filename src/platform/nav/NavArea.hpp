#pragma once
/// Walkable ground that a scene declares: polygons on its object's local XZ plane, with an optional height
/// sampler. Navigation agents of the same scene walk on every active area.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class NavArea : public Component {
public:
    /// Ground height at a local (x, z); unset: the area does not constrain height.
    std::function<float(float x, float z)> heightSampler;
    /// How far above or below the sampled ground something may be and still count as standing on it.
    float verticalReach = 2.0f;

    /// Adds a walkable simple polygon (local XZ corners, either winding); refuses fewer than 3 finite corners.
    bool AddPolygon(std::vector<Vector2> corners);
    /// Adds the axis-aligned local rectangle spanned by two corners.
    bool AddRectangle(Vector2 a, Vector2 b);
    const std::vector<std::vector<Vector2>>& polygons() const { return polygons_; }

    /// The ground point under or over `world`, when it lies on this area; nothing otherwise.
    std::optional<Vector3> GroundAt(Vector3 world) const;
    /// The nearest point of this area to `world` across the XZ plane (on the ground when there is a sampler).
    std::optional<Vector3> ClosestPoint(Vector3 world) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool containsLocal(Vector2 p) const;
    /// Lifts a local XZ point onto the ground (or keeps `localY` without a sampler); nothing for a bad sample.
    std::optional<Vector3> groundLocal(Vector2 p, float localY) const;

    std::vector<std::vector<Vector2>> polygons_;
};

}  // namespace eng

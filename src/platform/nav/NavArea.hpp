#pragma once
/// Walkable ground that a scene declares: polygons on its object's local XZ plane, with an optional height
/// sampler. Navigation agents of the same scene walk on every active area.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class NavArea : public Component {
public:
    /// Ground height at a local (x, z); empty: the area does not constrain height. The sampler must answer
    /// the same for the same point until it is set again or `GroundChanged` is called: answers are kept.
    void setHeightSampler(std::function<float(float x, float z)> sampler);
    const std::function<float(float x, float z)>& heightSampler() const { return heightSampler_; }
    /// Tells the area that the ground its sampler reads has changed, so kept answers are dropped.
    void GroundChanged() { ++stamp_; }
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

    /// A query's answer, kept with everything it was worked out from: the exact point, the area's own
    /// shape and sampler (stamp), its world pose (the transform's stamp) and the reach.
    struct Kept {
        std::uint32_t x = 0, y = 0, z = 0;
        std::uint32_t stamp = 0, poseStamp = 0;
        float reach = 0.0f;
        bool used = false;
        std::optional<Vector3> answer;
    };
    // Agents ask about the same few points several times a step (where they stand, where they aim), and each
    // answer costs two pose changes, a polygon test and a height sample; a small table keyed by the point
    // keeps them. Slots are overwritten, never searched, so a miss costs one comparison.
    static constexpr std::size_t kKeptSlots = 64;  // a power of two: slots are picked by masking
    static_assert((kKeptSlots & (kKeptSlots - 1)) == 0);
    using KeptTable = std::array<Kept, kKeptSlots>;
    /// The query's answer from `table`, worked out by `work` and kept when it is not there yet.
    template <class Work>
    std::optional<Vector3> keptOr(KeptTable& table, Vector3 world, float reach, Work work) const;
    std::optional<Vector3> groundAtUncached(Vector3 world) const;
    std::optional<Vector3> closestPointUncached(Vector3 world) const;

    std::function<float(float x, float z)> heightSampler_;
    std::vector<std::vector<Vector2>> polygons_;
    std::uint32_t stamp_ = 0;
    mutable KeptTable groundKept_;
    mutable KeptTable closestKept_;
};

}  // namespace eng

#include "platform/nav/NavArea.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Debug.hpp"
#include "platform/core/Scene.hpp"
#include "platform/nav/NavWorld.hpp"

namespace eng {

namespace {

bool finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Even-odd crossing test: works for convex and concave simple polygons of either winding.
bool insidePolygon(const std::vector<Vector2>& poly, Vector2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

Vector2 closestOnSegment(Vector2 a, Vector2 b, Vector2 p) {
    Vector2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    if (len2 <= 0.0f) return a;
    float t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    return a + ab * t;
}

float sqrDistance(Vector2 a, Vector2 b) {
    Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

std::size_t slotOf(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::size_t slots) {
    std::uint32_t h = (x ^ (y * 0x85EBCA77u) ^ (z * 0xC2B2AE3Du)) * 0x9E3779B1u;
    return (h >> 16) & (slots - 1);
}

}  // namespace

bool NavArea::AddPolygon(std::vector<Vector2> corners) {
    bool ok = corners.size() >= 3;
    for (Vector2 c : corners) ok = ok && finite(c);
    if (!ok) {
        // Bad level data should not make a whole track unwalkable or crash the query; say which object.
        Debug::LogWarning("NavArea on '" + gameObject().name + "': a walkable polygon needs 3 or more finite corners; ignored");
        return false;
    }
    polygons_.push_back(std::move(corners));
    ++stamp_;
    return true;
}

void NavArea::setHeightSampler(std::function<float(float x, float z)> sampler) {
    heightSampler_ = std::move(sampler);
    ++stamp_;
}

// Keys are compared bit for bit, so a kept answer is only ever handed out for exactly the query that made it.
template <class Work>
std::optional<Vector3> NavArea::keptOr(KeptTable& table, Vector3 world, float reach, Work work) const {
    std::uint32_t x = bits(world.x), y = bits(world.y), z = bits(world.z);
    Kept& k = table[slotOf(x, y, z, kKeptSlots)];
    const Transform& t = transform();
    if (k.used && k.x == x && k.y == y && k.z == z && k.stamp == stamp_ && k.poseStamp == t.worldStamp() &&
        bits(k.reach) == bits(reach))
        return k.answer;
    std::optional<Vector3> answer = work();
    // Read after the work: working out the pose never changes it, but the stamp is what it was made with.
    k = {x, y, z, stamp_, t.worldStamp(), reach, true, answer};
    return answer;
}

bool NavArea::AddRectangle(Vector2 a, Vector2 b) {
    return AddPolygon({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}});
}

bool NavArea::containsLocal(Vector2 p) const {
    for (auto& poly : polygons_)
        if (insidePolygon(poly, p)) return true;
    return false;
}

std::optional<Vector3> NavArea::groundLocal(Vector2 p, float localY) const {
    if (!heightSampler_) return Vector3{p.x, localY, p.y};
    float h = heightSampler_(p.x, p.y);
    // A sampler that answers NaN (a hole in the terrain data) marks ground nobody can stand on.
    if (!std::isfinite(h)) return std::nullopt;
    return Vector3{p.x, h, p.y};
}

std::optional<Vector3> NavArea::GroundAt(Vector3 world) const {
    return keptOr(groundKept_, world, verticalReach, [&] { return groundAtUncached(world); });
}

std::optional<Vector3> NavArea::ClosestPoint(Vector3 world) const {
    // The reach plays no part here; a fixed key value keeps one table layout for both queries.
    return keptOr(closestKept_, world, 0.0f, [&] { return closestPointUncached(world); });
}

std::optional<Vector3> NavArea::groundAtUncached(Vector3 world) const {
    Vector3 local = transform().InverseTransformPoint(world);
    Vector2 flat{local.x, local.z};
    if (!containsLocal(flat)) return std::nullopt;
    auto ground = groundLocal(flat, local.y);
    if (!ground) return std::nullopt;
    Vector3 g = transform().TransformPoint(*ground);
    if (heightSampler_ && std::fabs(world.y - g.y) > verticalReach) return std::nullopt;
    return heightSampler_ ? g : world;
}

std::optional<Vector3> NavArea::closestPointUncached(Vector3 world) const {
    Vector3 local = transform().InverseTransformPoint(world);
    Vector2 p{local.x, local.z};
    if (polygons_.empty()) return std::nullopt;
    Vector2 best = p;
    if (!containsLocal(p)) {
        float bestD = std::numeric_limits<float>::infinity();
        for (auto& poly : polygons_)
            for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                Vector2 c = closestOnSegment(poly[j], poly[i], p);
                if (float d = sqrDistance(c, p); d < bestD) bestD = d, best = c;
            }
    }
    auto ground = groundLocal(best, local.y);
    if (!ground) return std::nullopt;
    return transform().TransformPoint(*ground);
}

void NavArea::OnEnable() { gameObject().scene().system<NavWorld>().add(*this); }

void NavArea::OnDisable() { gameObject().scene().system<NavWorld>().remove(*this); }

}  // namespace eng

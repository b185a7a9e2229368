/*
 * Asks the registered areas in turn and keeps the best answer, by height for ground and by flat
 * distance for closest points.
 */
#include "platform/nav/NavWorld.hpp"

#include <algorithm>
#include <cmath>

#include "platform/nav/NavArea.hpp"

namespace eng {

void NavWorld::add(NavArea& area) {
    // Removing first keeps an area from being listed twice; one added again moves to the end and
    // so loses ties.
    remove(area);
    areas_.emplace_back(&area);
}

void NavWorld::remove(const NavArea& area) {
    // Freed areas go too: their handles read empty.
    std::erase_if(areas_, [&](const Handle<NavArea>& h) { return !h || h.get() == &area; });
}

std::optional<Vector3> NavWorld::GroundAt(Vector3 world) const {
    std::optional<Vector3> best;
    for (auto& h : areas_) {
        const NavArea* area = h.get();  // one look at the handle: it is asked about every step
        if (!area) continue;
        auto g = area->GroundAt(world);
        // With world.y at 5, grounds at 4 and 7 are 1 and 2 away, so 4 wins.
        if (g && (!best || std::fabs(g->y - world.y) < std::fabs(best->y - world.y))) best = g;
    }
    return best;
}

std::optional<Vector3> NavWorld::ClosestPoint(Vector3 world) const {
    std::optional<Vector3> best;
    float bestD = 0.0f;
    for (auto& h : areas_) {
        const NavArea* area = h.get();
        if (!area) continue;
        auto c = area->ClosestPoint(world);
        if (!c) continue;
        Vector3 d = *c - world;
        float flat = d.x * d.x + d.z * d.z;
        if (!best || flat < bestD) best = c, bestD = flat;
    }
    return best;
}

}  // namespace eng

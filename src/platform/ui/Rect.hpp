#pragma once
/// An axis-aligned rectangle: its smallest corner and its size.
#include "platform/math/Vector3.hpp"

namespace eng {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inside, edges at the smallest corner included and at the largest excluded, so two touching rects
    /// never both hold a point.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    /// Whether `inner` lies wholly inside this one (within `slack`).
    constexpr bool Encloses(const Rect& inner, float slack = 0.0f) const {
        return inner.x >= x - slack && inner.y >= y - slack && inner.xMax() <= xMax() + slack &&
               inner.yMax() <= yMax() + slack;
    }
    constexpr bool Overlaps(const Rect& o) const {
        return o.x < xMax() && x < o.xMax() && o.y < yMax() && y < o.yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace eng

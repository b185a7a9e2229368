/*
 * Tests boxes in plan by projecting offsets onto the level axes from right and forward. Those are
 * perpendicular and of unit length, so the dot products are metres. Touching edges count as inside
 * and as overlapping.
 */
#include "scenes/TrackBox.hpp"

#include <cmath>

#include "platform/math/Mathf.hpp"

using eng::Vector3;

Vector3 TrackBox::forward() const {
    // Heading 0 faces +Z and 90 faces +X.
    float h = heading * eng::Mathf::Deg2Rad;
    return {std::sin(h), 0.0f, std::cos(h)};
}

Vector3 TrackBox::right() const {
    float h = heading * eng::Mathf::Deg2Rad;
    return {std::cos(h), 0.0f, -std::sin(h)};
}

bool TrackBox::containsFlat(Vector3 p) const {
    Vector3 d{p.x - center.x, 0.0f, p.z - center.z};
    return std::fabs(Vector3::Dot(d, right())) <= size.x * 0.5f && std::fabs(Vector3::Dot(d, forward())) <= size.z * 0.5f;
}

// Separating axes: two rectangles are apart exactly when one of their four edge directions separates them.
bool TrackBox::overlapsFlat(const TrackBox& other) const {
    const Vector3 axes[] = {right(), forward(), other.right(), other.forward()};
    Vector3 d{other.center.x - center.x, 0.0f, other.center.z - center.z};
    // Half the box's extent along the axis: a box 4 across and 10 long, turned 90 degrees, reaches
    // 5 along X.
    auto reach = [](const TrackBox& b, Vector3 axis) {
        return std::fabs(Vector3::Dot(b.right(), axis)) * b.size.x * 0.5f +
               std::fabs(Vector3::Dot(b.forward(), axis)) * b.size.z * 0.5f;
    };
    for (Vector3 axis : axes)
        if (std::fabs(Vector3::Dot(d, axis)) > reach(*this, axis) + reach(other, axis)) return false;
    return true;
}

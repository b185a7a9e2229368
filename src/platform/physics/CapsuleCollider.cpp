/*
 * Each setter turns away a value it cannot use or already holds, so a registered capsule is
 * rebuilt only on a change.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <cmath>

namespace eng {

void CapsuleCollider::setCenter(Vector3 c) {
    if (!c.isFinite() || c == center_) return;
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    // Compared by magnitude, as stored: -0.5 on a radius of 0.5 returns here.
    if (!std::isfinite(r) || std::fabs(r) == radius_) return;
    radius_ = std::fabs(r);
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!std::isfinite(h) || std::fabs(h) == height_) return;
    height_ = std::fabs(h);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2 || axis == direction_) return;
    direction_ = axis;
    shapeChanged();
}

}  // namespace eng

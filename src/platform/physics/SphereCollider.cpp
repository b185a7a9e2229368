/*
 * Stores a sphere's centre and radius, ignoring non-finite or unchanged values; a negative radius
 * is taken as its absolute value.
 */
#include "platform/physics/SphereCollider.hpp"

#include <cmath>

namespace eng {

void SphereCollider::setCenter(Vector3 c) {
    if (!c.isFinite() || c == center_) return;
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    if (!std::isfinite(r) || std::fabs(r) == radius_) return;
    radius_ = std::fabs(r);
    shapeChanged();
}

}  // namespace eng

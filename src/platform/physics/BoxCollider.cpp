/*
 * Each setter ignores a non-finite or unchanged value, stores anything else and then has a
 * registered collider rebuilt in its world.
 */
#include "platform/physics/BoxCollider.hpp"

#include <cmath>

namespace eng {

void BoxCollider::setCenter(Vector3 c) {
    if (!c.isFinite() || c == center_) return;
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vector3 s) {
    if (!s.isFinite() || s == size_) return;
    size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    shapeChanged();
}

}  // namespace eng

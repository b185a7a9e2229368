/*
 * Joins a vector's three components, each formatted on its own, into one string.
 */
#include "platform/physics/PhysicsText.hpp"

#include "platform/math/Format.hpp"

namespace eng {

std::string PhysicsText::of(Vector3 v) {
    return "(" + Format::shortest(v.x) + ", " + Format::shortest(v.y) + ", " + Format::shortest(v.z) + ")";
}

}  // namespace eng

#pragma once
/// A grounded wheel's contact with the ground, as the last physics step left it.
#include "platform/math/Vector3.hpp"

namespace eng {

class Collider;

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    /// The tyre's rolling direction and its right, both on the ground plane.
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    /// Load carried by the wheel, N.
    float force = 0.0f;
    /// Negative while the wheel drives (spins faster than it rolls), positive while it brakes.
    float forwardSlip = 0.0f;
    /// Slip angle in radians, positive when the tyre slides to its right.
    float sidewaysSlip = 0.0f;
    /// The collider under the wheel (valid until the next physics step); its tag tells the surface.
    Collider* collider = nullptr;
};

}  // namespace eng

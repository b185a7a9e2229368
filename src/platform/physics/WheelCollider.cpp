#include "platform/physics/WheelCollider.hpp"

#include "platform/core/Transform.hpp"
#include "platform/math/Mathf.hpp"

namespace eng {

float WheelCollider::rpm() const { return omega_ * 60.0f / (2.0f * Mathf::PI); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_ || !registered()) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    // From the object as it now stands (it follows the body), hanging by the suspension's extension.
    const Transform& t = transform();
    Quaternion body = t.rotation();
    Vector3 up = body * Vector3::up();
    position = t.position() + body * center - up * (suspensionDistance - compression_);
    rotation = body * Quaternion::AngleAxis(steerAngle, Vector3::up()) * Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

}  // namespace eng

#include "platform/physics/WheelCollider.hpp"

#include "platform/core/Transform.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace eng {

float WheelCollider::rpm() const { return omega_ * 60.0f / (2.0f * Mathf::PI); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    const WheelHit* kept = groundHit();
    if (kept) hit = *kept;
    return kept != nullptr;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    // From the objects as they now stand (they follow the body): the wheel hangs along the body's down axis
    // by the suspension's extension and steers about the body's up axis.
    const Transform& t = transform();
    Quaternion own = t.rotation();
    Rigidbody* body = attachedRigidbody();
    Vector3 up = (body ? body->transform().rotation() : own) * Vector3::up();
    position = t.position() + own * center - up * (suspensionDistance - compression_);
    rotation = Quaternion::AngleAxis(steerAngle, up) * own * Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

}  // namespace eng

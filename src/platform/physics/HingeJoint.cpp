/*
 * Each accepted setting change marks the joint for its constraint to be rebuilt before the next
 * step.
 */
#include "platform/physics/HingeJoint.hpp"

#include "platform/physics/PhysicsWorld.hpp"

namespace eng {

void HingeJoint::setAxis(Vector3 localAxis) {
    // A near-zero axis has no direction to normalise, so the old one stays.
    if (!localAxis.isFinite() || localAxis.sqrMagnitude() < 1e-12f) return;
    axis_ = localAxis.normalized();
    settingsChanged();
}

void HingeJoint::setLimits(bool use, JointLimits limits) {
    useLimits_ = use;
    limits_ = limits;
    settingsChanged();
}

float HingeJoint::angle() const { return world() ? world()->hingeAngleOf(*this) : 0.0f; }

}  // namespace eng

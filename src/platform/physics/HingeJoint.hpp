#pragma once
/// Lets the body turn only about `axis` (this object's frame) through the anchor, optionally within limits.
#include "platform/physics/Joint.hpp"

namespace eng {

/// Turn limits of a hinge, degrees from the pose the joint was made in.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

class HingeJoint : public Joint {
public:
    HingeJoint() : Joint(Kind::Hinge) {}
    Vector3 axis() const { return axis_; }
    void setAxis(Vector3 localAxis);
    bool useLimits() const { return useLimits_; }
    JointLimits limits() const { return limits_; }
    void setLimits(bool use, JointLimits limits);
    /// Current turn about the axis, degrees.
    float angle() const;

private:
    Vector3 axis_ = Vector3::right();
    bool useLimits_ = false;
    JointLimits limits_;
};

}  // namespace eng

#pragma once
/// A wheel on a body: a ray-cast suspension (travel, spring, damper, rest position), a spinning tyre with
/// forward and sideways grip curves, motor and brake torque and steering. Put it on an object under the
/// body; the object's position plus `center` is the wheel centre at full compression, its axes give the
/// wheel's forward (+Z) and axle (+X), and the wheel hangs along the body's down axis.
#include "platform/physics/Collider.hpp"
#include "platform/physics/JointSpring.hpp"
#include "platform/physics/WheelFrictionCurve.hpp"
#include "platform/physics/WheelHit.hpp"
#include "platform/math/Quaternion.hpp"

namespace eng {

class WheelCollider : public Collider {
public:
    WheelCollider() : Collider(Kind::Wheel) {}

    /// Offset of the wheel centre (at full compression) in the object's frame.
    Vector3 center;
    float radius = 0.5f;
    /// Wheel mass, kg: only its spin inertia (½·m·r²) uses it.
    float mass = 20.0f;
    /// Resistance to spinning, N·m per rad/s.
    float wheelDampingRate = 0.25f;
    /// Suspension travel, m.
    float suspensionDistance = 0.3f;
    /// Height above the contact point, along the body's up axis, where tyre forces act (0 = at the contact).
    float forceAppPointDistance = 0.0f;
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    /// Drive torque, N·m (positive drives forwards).
    float motorTorque = 0.0f;
    /// Brake torque, N·m (≥ 0); it slows the spin to a stop and never turns it back.
    float brakeTorque = 0.0f;
    /// Degrees about the body's up axis, positive to the right.
    float steerAngle = 0.0f;

    /// Spin in revolutions per minute (positive rolling forwards).
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    /// Share of the body's mass this wheel carries.
    float sprungMass() const { return sprungMass_; }
    /// How far the suspension is pushed in, m (0 = fully extended, `suspensionDistance` = bottomed).
    float compression() const { return compression_; }
    /// The contact of the last step; false (and `hit` left alone) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// The same contact as kept from the last step, without a copy: null when the wheel is in the air.
    /// Valid until the next physics step.
    const WheelHit* groundHit() const { return grounded_ && registered() ? &hit_ : nullptr; }
    /// World position of the wheel centre and its rotation (steer and spin included), for drawing it.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

private:
    friend class PhysicsWorld;
    friend class WheelSolver;
    float omega_ = 0.0f;       // spin, rad/s
    float spinAngle_ = 0.0f;   // degrees, for the pose
    float compression_ = 0.0f;
    float sprungMass_ = 0.0f;
    bool grounded_ = false;
    bool badInputLogged_ = false;
    float lastBrake_ = 0.0f;   // inputs of the last step: a change wakes a sleeping body
    float lastSteer_ = 0.0f;
    float steerSin_ = 0.0f;    // sine and cosine of `lastSteer_`, turned again only when the steer changes
    float steerCos_ = 1.0f;
    Vector3 warm_;             // last step's ground forces (normal, along, across), to start the next solve from
    WheelHit hit_;
    Vector3 poseCenter_;       // wheel centre in the world after the last step
    Quaternion poseRotation_;  // steered wheel rotation without spin
};

}  // namespace eng

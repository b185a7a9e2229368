#pragma once
/// A simulated body: mass, drag, gravity, velocities, centre of mass, per-axis freezing, forces and
/// impulses. The colliders on its object and on child objects without a body of their own give its shape.
#include <span>

#include "platform/core/Component.hpp"
#include "platform/math/Quaternion.hpp"

namespace eng {

class PhysicsWorld;

/// How a force call is applied: a force (N, over the step) or an acceleration (over the step, mass ignored),
/// an impulse (N·s, at once) or a change of velocity (at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Axes a body may not move along (world axes) or turn about (the body's own axes); flags combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool any(RigidbodyConstraints c) { return static_cast<int>(c) != 0; }

/// One force of a batch: at a world point (which also turns the body), or through the centre of mass.
struct BodyForce {
    Vector3 force;
    Vector3 position;
    bool atPosition = false;
};

/// Discrete checks contacts once per step; Continuous also sweeps the body so it cannot pass through thin walls.
enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Component {
public:
    /// Linear drag: velocity decays at this rate per second (0 = none).
    float drag = 0.0f;
    /// Angular drag, as `drag` for the turn rate.
    float angularDrag = 0.05f;
    /// Whether the world's gravity pulls this body.
    bool useGravity = true;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    float mass() const { return mass_; }
    /// Mass in kg; values that are not finite and positive are refused with a log line.
    void setMass(float mass);
    bool isKinematic() const { return kinematic_; }
    /// A kinematic body is moved only by its transform (or MovePosition), never by gravity or hits.
    void setIsKinematic(bool kinematic);

    /// Velocity of the centre of mass, m/s.
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    /// Turn rate in radians per second about world axes.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);
    /// Centre of mass in the object's local frame (by default the volume centre of the colliders).
    Vector3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vector3 local);
    /// Goes back to the centre of mass the colliders give.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    /// All rotation frozen (a shorthand over `constraints`).
    bool freezeRotation() const;
    void setFreezeRotation(bool freeze);

    /// Pose of the body's object as the simulation has it.
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body (and its object) to `p` (a kinematic body moves there during the next step instead,
    /// pushing what is in the way).
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force given in the body's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force at a world point: also turns the body.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// Several forces in one call, for code that applies a few every step: each lands exactly as its own
    /// AddForce or AddForceAtPosition call would, in the order given; one that is not finite is refused alone.
    void AddForces(std::span<const BodyForce> forces, ForceMode mode = ForceMode::Force);
    /// Torque about world axes (N·m for Force).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from `center` with `force` × (1 − distance / radius); nothing outside `radius`.
    /// `upwardsModifier` lowers the centre used for the direction, which throws bodies upwards.
    void AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// Velocity of the body's material at a world point.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    /// True once the body left the world's bounds or its state stopped being finite; it is then held out of
    /// the simulation until it is moved (teleported) back.
    bool outOfWorld() const { return outOfWorld_; }

    ~Rigidbody() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool autoCenterOfMass_ = true;
    bool outOfWorld_ = false;
    Vector3 centerOfMass_;
    Vector3 velocity_, angularVelocity_;  // kept while the body is out of the simulation
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
};

}  // namespace eng

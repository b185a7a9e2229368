#pragma once
/// Base of the joints: ties this object's body to `connectedBody` (or to the world when it has none) and
/// breaks when the force or torque it carries exceeds its limit. A break sends OnJointBreak(breakForce) to
/// the components of the joint's object and removes the joint.
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace eng {

class PhysicsWorld;

class Joint : public Component {
public:
    enum class Kind { Fixed, Hinge };

    /// Newtons; the joint breaks in the first step that needs more.
    float breakForce = Mathf::Infinity;
    /// N·m about the joint's own anchor.
    float breakTorque = Mathf::Infinity;
    /// Whether the two joined bodies still collide with each other.
    bool enableCollision = false;

    Kind kind() const { return kind_; }
    Rigidbody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(Rigidbody* body);
    /// The joint point in this object's local frame.
    Vector3 anchor() const { return anchor_; }
    void setAnchor(Vector3 local);
    /// The joint point in the connected body's frame (world frame without one); by default wherever
    /// `anchor` is when the joint is made.
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vector3 local);
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void setAutoConfigureConnectedAnchor(bool on);
    /// Force and torque the joint carried in the last step (on this body, world axes).
    Vector3 currentForce() const { return force_; }
    Vector3 currentTorque() const { return torque_; }

    ~Joint() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Joint(Kind kind) : kind_(kind) {}
    /// The joint's settings changed: it is made again before the next step.
    void settingsChanged();
    PhysicsWorld* world() const { return world_; }

private:
    friend class PhysicsWorld;
    Kind kind_;
    Handle<Rigidbody> connected_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;
    Vector3 force_, torque_;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace eng

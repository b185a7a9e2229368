#pragma once
/// Base of every collider: the shape of a body (or of static scenery when no parent has a body), or a trigger
/// volume that reports what enters, stays in and leaves it. Its object's `layer` is its layer for queries.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class PhysicsWorld;
class Rigidbody;

/// A world-space box: centre and half sizes.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 p) const;
};

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain, Wheel };

    Kind kind() const { return kind_; }
    bool isTrigger() const { return trigger_; }
    /// A trigger reports overlaps and pushes nothing.
    void setIsTrigger(bool trigger);
    /// Whether a trigger also reports other triggers (the default) or only solid colliders. A large volume
    /// that only cares about bodies (a gun's reach) spares the world every pair with the other volumes.
    bool meetsTriggers() const { return meetsTriggers_; }
    void setMeetsTriggers(bool meets);
    /// Surface friction (0..1 and beyond) and bounciness (0..1) used against other colliders.
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    /// The body this collider belongs to: on its object or the nearest parent; null for static scenery.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the shape as the simulation has it (empty while not in a world).
    Bounds bounds() const;
    /// In a physics world: enabled, its object active.
    bool registered() const { return world_ != nullptr; }

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(Kind kind);
    /// The shape changed: rebuilds it in the world when registered.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    /// Creation order, the order of messages.
    std::uint64_t serial() const { return serial_; }

    Kind kind_;
    std::uint64_t serial_;
    Rigidbody* body_ = nullptr;  // set by the world while registered
    bool trigger_ = false;
    bool meetsTriggers_ = true;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace eng

#pragma once
/// What a collision-enter message carries, seen from the receiving side: the other collider and body, the
/// contact points, the relative velocity and the impulse of the step.
#include <vector>

#include "platform/math/Vector3.hpp"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of contact, the normal pointing from the other collider towards this one.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    /// Negative when the shapes overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    /// The other collider, its body (null for static scenery), object and transform.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    /// Velocity of the other side relative to this one just before the step, m/s.
    Vector3 relativeVelocity;
    /// Total impulse of the contact in the step, N·s, pushing this side.
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

}  // namespace eng

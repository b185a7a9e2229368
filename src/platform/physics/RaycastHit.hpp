#pragma once
/// Where a ray met a collider.
#include "platform/math/Vector3.hpp"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    /// Surface normal at the hit, facing the ray's origin side.
    Vector3 normal;
    /// From the ray's origin to `point`.
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// The collider's object.
    GameObject* gameObject = nullptr;
    /// The collider's body (null for static scenery).
    Rigidbody* rigidbody = nullptr;
    /// The body's transform when there is a body, else the collider's.
    Transform* transform = nullptr;
};

}  // namespace eng

#pragma once
/// A capsule collider: total `height` (caps included) along axis `direction` (0 = X, 1 = Y, 2 = Z), `radius`.
#include "platform/physics/Collider.hpp"

namespace eng {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    /// End to end, caps included; never less than twice the radius.
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace eng

#pragma once
/// A sphere collider of `radius` at `center` (object-local; the largest axis of the object's scale applies).
#include "platform/physics/Collider.hpp"

namespace eng {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace eng

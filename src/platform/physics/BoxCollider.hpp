#pragma once
/// A box collider: `size` along the object's axes, centred at `center` (object-local, scaled by the object).
#include "platform/physics/Collider.hpp"

namespace eng {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    Vector3 size() const { return size_; }
    void setSize(Vector3 s);

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

}  // namespace eng

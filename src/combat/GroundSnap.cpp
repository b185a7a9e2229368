#include "combat/GroundSnap.hpp"

#include "platform/physics/Physics.hpp"

void GroundSnap::Start() {
    eng::Vector3 p = transform().position();
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(p + eng::Vector3::up() * reach, eng::Vector3::down(), hit, 2.0f * reach, groundLayers))
        return;  // nothing below: stays where the designer put it
    p.y = hit.point.y + height;
    transform().setPosition(p);
}

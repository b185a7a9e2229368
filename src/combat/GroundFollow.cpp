#include "combat/GroundFollow.hpp"

#include "platform/physics/Physics.hpp"

namespace {

bool groundBelow(eng::Vector3 p, float reach, int layers, float& y) {
    eng::RaycastHit hit;
    // Cast every frame round much the same place: the scenery round the ray is kept from frame to frame.
    if (!eng::Physics::RaycastNear(p + eng::Vector3::up() * reach, eng::Vector3::down(), hit, 2.0f * reach, layers))
        return false;
    y = hit.point.y;
    return true;
}

}  // namespace

void GroundFollow::LateUpdate() {
    eng::Vector3 p = transform().position();
    eng::Vector3 along = transform().forward();
    along.y = 0;
    if (along.sqrMagnitude() < 1e-6f) return;  // standing on end: no axles to put down
    along = along.normalized() * (wheelbase * 0.5f);
    eng::Vector3 front = p + along, rear = p - along;
    // Off the land's edge (or over a hole) it keeps its last height rather than dropping out of sight.
    if (!groundBelow(front, reach, groundLayers, front.y) || !groundBelow(rear, reach, groundLayers, rear.y)) return;
    const float y = (front.y + rear.y) * 0.5f;
    if (p.y != y) transform().setPosition({p.x, y, p.z});
    if (eng::Transform* b = body.get()) {
        const eng::Quaternion pitched = eng::Quaternion::LookRotation(front - rear, transform().up());
        if (eng::Quaternion::Angle(b->rotation(), pitched) > 0.01f) b->setRotation(pitched);
    }
}

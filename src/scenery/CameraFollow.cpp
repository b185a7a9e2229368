/*
 * Places the camera behind its target after the frame's updates, easing heading and height
 * separately before turning it to look at the target.
 */
#include "scenery/CameraFollow.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Mathf.hpp"

using namespace eng;

void CameraFollow::LateUpdate() {
    if (!target) return;
    Transform& self = transform();
    const float wantedHeading = target->eulerAngles().y;
    const float wantedHeight = target->position().y + height;
    // LerpAngle takes the shorter way round.
    const float heading = Mathf::LerpAngle(self.eulerAngles().y, wantedHeading, rotationDamping * Time::deltaTime());
    // At damping 2 and a 0.02 s frame, this closes 4% of the remaining height gap.
    const float h = Mathf::Lerp(self.position().y, wantedHeight, heightDamping * Time::deltaTime());
    Vector3 behind = Quaternion::Euler(0, heading, 0) * Vector3::forward();
    Vector3 p = target->position() - behind * distance;
    // The offset is level, so until here p.y is the target's own height.
    p.y = h;
    self.setPosition(p);
    self.LookAt(*target);
}

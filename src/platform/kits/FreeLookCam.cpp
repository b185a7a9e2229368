#include "platform/kits/FreeLookCam.hpp"

// Drag input is read as the pointer's movement between frames (or the first touch's delta), turned into
// a speed so that the turn keeps going after release and fades out exponentially. The idle turn eases in
// towards its own speed rather than jumping to it.

#include <algorithm>
#include <cmath>

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/input/Input.hpp"

namespace eng {

void FreeLookCam::SetTarget(Transform* t) {
    target = t;
    place();
}

bool FreeLookCam::dragging(Vector2& delta) {
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        delta = t.deltaPosition;
        wasDown_ = false;
        return t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
    }
    bool down = Input::GetMouseButton(0);
    Vector3 p = Input::mousePosition();
    delta = down && wasDown_ ? Vector2{p.x - lastPointer_.x, p.y - lastPointer_.y} : Vector2{0, 0};
    lastPointer_ = p;
    wasDown_ = down;
    return down;
}

void FreeLookCam::LateUpdate() {
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    Vector2 delta;
    if (dragging(delta)) {
        yawSpeed_ = delta.x * dragSpeed / dt;
        pitchSpeed_ = -delta.y * dragSpeed / dt;
        sinceDrag_ = 0;
    } else {
        float fade = std::exp(-momentumDamping * dt);
        pitchSpeed_ *= fade;
        sinceDrag_ += dt;
        if (sinceDrag_ >= idleDelay)
            yawSpeed_ += (idleTurnSpeed - yawSpeed_) * (1 - fade);
        else
            yawSpeed_ *= fade;
    }
    yaw = std::fmod(yaw + yawSpeed_ * dt + 360.0f, 360.0f);
    pitch = std::clamp(pitch + pitchSpeed_ * dt, minPitch, maxPitch);
    place();
}

void FreeLookCam::place() {
    if (!target) return;
    Vector3 look = target->position() + Vector3{0, height, 0};
    Vector3 offset = Quaternion::Euler(pitch, yaw, 0) * Vector3{0, 0, -distance};
    transform().setPosition(look + offset);
    transform().LookAt(look);
}

}  // namespace eng

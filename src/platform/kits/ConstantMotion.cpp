#include "platform/kits/ConstantMotion.hpp"

#include "platform/core/Time.hpp"

namespace eng {

void ConstantMotion::Update() {
    // Scaled frame time: a paused game (time scale 0) freezes the motion too.
    float dt = Time::deltaTime();
    if (!(translation == Vector3::zero())) transform().Translate(translation * dt, translationSpace);
    if (!(rotation == Vector3::zero())) transform().Rotate(rotation * dt, rotationSpace);
}

}  // namespace eng

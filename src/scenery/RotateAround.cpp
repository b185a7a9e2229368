/*
 * Fixes the centre once in `Start`, so a target that moves later is not followed. The default
 * `speedMod` of 10 gives 200 degrees a second, a full circle in 1.8 s.
 */
#include "scenery/RotateAround.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

void RotateAround::Start() {
    if (!target) return;
    point = target->transform().position();
    transform().LookAt(point);
}

void RotateAround::Update() {
    if (!target) return;
    transform().RotateAround(point, eng::Vector3::up(), 20.0f * eng::Time::deltaTime() * speedMod);
}

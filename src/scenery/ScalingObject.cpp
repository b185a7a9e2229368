/*
 * Moves the local scale toward `targetScale` at a steady speed and picks the next target on
 * arrival. With the default settings the size runs 3, 2, 1, then 2, 1, 2 and so on.
 */
#include "scenery/ScalingObject.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Mathf.hpp"

using namespace eng;

void ScalingObject::Start() {
    baseScale = transform().localScale();
    transform().setLocalScale(baseScale * startSize);
    currScale = startSize;
    targetScale = baseScale * startSize;
}

void ScalingObject::Update() {
    transform().setLocalScale(Vector3::MoveTowards(transform().localScale(), targetScale, speed * Time::deltaTime()));
    if (transform().localScale() == targetScale) scaleDown();
    // At the base size with `minSize` 1 both checks pass: the step down is held at 1, then this
    // step up sets the target to 2.
    if (transform().localScale() == baseScale) scaleUp();
}

void ScalingObject::scaleDown() {
    currScale = Mathf::Clamp(currScale - 1.0f, minSize, maxSize);
    targetScale = baseScale * currScale;
}

void ScalingObject::scaleUp() {
    currScale = Mathf::Clamp(currScale + 1.0f, minSize, maxSize);
    targetScale = baseScale * currScale;
}

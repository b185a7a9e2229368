/*
 * Makes three small turns each frame, about y, x and z; each uses the axes as the turn before left
 * them, so their order matters.
 */
#include "scenery/RotateFlareHolder.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

void RotateFlareHolder::Update() {
    const float dt = eng::Time::deltaTime();
    eng::Transform& t = transform();
    t.Rotate({0, -60.0f * dt, 0}, eng::Space::Self);
    t.Rotate({-30.0f * dt, 0, 0}, eng::Space::Self);
    t.Rotate({0, 0, -12.0f * dt}, eng::Space::Self);
}

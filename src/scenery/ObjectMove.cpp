/*
 * Adds speed times frame time to world z: the default 0.05 gives 3 units a minute.
 */
#include "scenery/ObjectMove.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

void ObjectMove::Update() {
    eng::Vector3 p = transform().position();
    p.z += timeToReachTarget * eng::Time::deltaTime();
    transform().setPosition(p);
}

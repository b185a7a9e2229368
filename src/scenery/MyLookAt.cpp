/*
 * Turns the object toward its target each frame; without a target its rotation is left alone.
 */
#include "scenery/MyLookAt.hpp"

#include "platform/core/Transform.hpp"

void MyLookAt::Update() {
    if (target) transform().LookAt(*target);
}

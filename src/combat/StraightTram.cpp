/*
 * Overwrites the whole local rotation each frame, whatever turned the object before.
 */
#include "combat/StraightTram.hpp"

void StraightTram::Update() { transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f}); }

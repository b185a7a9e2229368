/*
 * Rewrites the local angles each frame, reading back only the yaw.
 */
#include "combat/StraightTraffic.hpp"

void StraightTraffic::Update() {
    transform().setLocalEulerAngles({0.0f, transform().localEulerAngles().y, 0.0f});
}

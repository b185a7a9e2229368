#pragma once
/// One wheel as the bike drives it: the visible parts, its collider and what it remembers between steps.
#include "platform/math/Vector3.hpp"

namespace eng {
class Transform;
class WheelCollider;
}  // namespace eng

struct WheelComponent {
    eng::Transform* wheel = nullptr;           ///< visible wheel
    eng::Transform* axle = nullptr;            ///< visible axle the suspension moves
    eng::WheelCollider* collider = nullptr;    ///< the wheel collider
    eng::Vector3 startPos;                     ///< axle's local position at start
    float rotation = 0.0f;                     ///< visible spin angle, degrees
    float maxSteer = 0.0f;                     ///< steering lock, degrees
    bool drive = false;                        ///< driven by the engine
    float pos_y = 0.0f;                        ///< collider's local height at start
};

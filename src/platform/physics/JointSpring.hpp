#pragma once
/// A spring with a damper and the rest position it pulls towards (a wheel's suspension: 0 = fully extended,
/// 1 = fully compressed).
namespace eng {

struct JointSpring {
    /// N/m.
    float spring = 0.0f;
    /// N·s/m.
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

}  // namespace eng

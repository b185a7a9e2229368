#pragma once
/// Rider pose aid: after each frame's animation the right forearm points at `Target`, then turns
/// further by `Offset` (degrees, in the bone's own frame).
#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

class AimScript : public eng::Component {
public:
    eng::Transform* Target = nullptr;
    eng::Vector3 Offset;                 ///< Euler degrees
    eng::Animator* anim = nullptr;       ///< found at start
    eng::Transform* chest = nullptr;     ///< the right-lower-arm bone, found at start

    void Start() override;
    void LateUpdate() override;
};

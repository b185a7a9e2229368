#pragma once
/// Rider pose aid: in the animation's inverse-kinematics pass the right hand reaches for `IKTarget`
/// with weight `IKWeight` (the grip of a gun or a handlebar).
#include "platform/core/Component.hpp"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

class IKHandling : public eng::Component {
public:
    eng::Animator* anim = nullptr;  ///< found at start
    float IKWeight = 1.0f;
    eng::Transform* IKTarget = nullptr;

    void Start() override;
    void OnAnimatorIK(int layer) override;
};

/*
 * Finds the animator once at start, then hands it the target's current position on every pass, so
 * a moving grip is followed.
 */
#include "combat/IKHandling.hpp"

#include "platform/media/Animator.hpp"

void IKHandling::Start() { anim = GetComponent<eng::Animator>(); }

void IKHandling::OnAnimatorIK(int) {
    if (!anim || !IKTarget) return;
    anim->SetIKPositionWeight(eng::AvatarIKGoal::RightHand, IKWeight);
    anim->SetIKPosition(eng::AvatarIKGoal::RightHand, IKTarget->position());
}

/*
 * Turns the forearm bone in LateUpdate, aiming it first and then applying the offset in the aimed
 * frame.
 */
#include "combat/AimScript.hpp"

#include "platform/media/Animator.hpp"

void AimScript::Start() {
    anim = GetComponent<eng::Animator>();
    if (anim) chest = anim->GetBoneTransform("RightLowerArm");
}

void AimScript::LateUpdate() {
    if (!chest || !Target) return;
    chest->LookAt(Target->position(), eng::Vector3::up());
    chest->setRotation(chest->rotation() * eng::Quaternion::Euler(Offset));
}

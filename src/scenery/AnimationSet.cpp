/*
 * Toggles an animator's "goBack" flag through two methods that schedule each other with Invoke,
 * beginning one interval after Start. The trigger handler stands apart from that cycle and only
 * sets "goUp".
 */
#include "scenery/AnimationSet.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/media/Animator.hpp"
#include "platform/physics/Collider.hpp"

using namespace eng;

void AnimationSet::Start() {
    if (!animator) animator = GetComponent<Animator>();
    Invoke(&AnimationSet::goBack, time);
}

void AnimationSet::goBack() {
    // Without an animator only the flag is skipped; the timer goes on.
    if (animator) animator->SetBool("goBack", true);
    Invoke(&AnimationSet::goBackAgain, time);
}

void AnimationSet::goBackAgain() {
    if (animator) animator->SetBool("goBack", false);
    Invoke(&AnimationSet::goBack, time);
}

void AnimationSet::OnTriggerEnter(Collider& other) {
    Debug::Log(other.gameObject().name);
    if (gameObject().tag == "pole" && other.gameObject().tag == "Player" && animator) animator->SetBool("goUp", true);
}

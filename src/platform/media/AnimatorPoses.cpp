/*
 * Turns each track's bool into a blend between 0 and 1, stepped every late update, and poses the
 * part from it.
 */
#include "platform/media/AnimatorPoses.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/Animator.hpp"

namespace eng {

void AnimatorPoses::Start() {
    if (!animator) animator = GetComponent<Animator>();
}

void AnimatorPoses::LateUpdate() {
    if (!animator) return;
    for (Track& t : tracks) {
        if (!t.part) continue;
        const float goal = animator->GetBool(t.parameter) ? 1.0f : 0.0f;
        // Share of the whole way per frame: 0.02 s of 0.5 s gives 0.04; zero seconds jumps at
        // once.
        const float rate = t.seconds > 0.0f ? Time::deltaTime() / t.seconds : 1.0f;
        const float before = t.blend;
        t.blend = Mathf::MoveTowards(t.blend, goal, rate);
        if (t.blend == before && t.placed) continue;  // at rest: the transform (and what watches it) stays untouched
        t.part->setLocalPosition(Vector3::Lerp(t.offPosition, t.onPosition, t.blend));
        // Angles blend per component, so 350 to 10 passes through 180, not 0.
        t.part->setLocalRotation(Quaternion::Euler(Vector3::Lerp(t.offEuler, t.onEuler, t.blend)));
        // Until this is set, a blend already at its goal still gets written.
        t.placed = true;
    }
}

}  // namespace eng

/*
 * Keeps handles to registered animators and, on each pass, drops the dead ones before animating
 * the rest.
 */
#include "platform/media/AnimationSystem.hpp"

#include <algorithm>

#include "platform/media/Animator.hpp"

namespace eng {

void AnimationSystem::add(Animator& a) {
    for (auto& h : animators_)
        if (h.get() == &a) return;
    animators_.emplace_back(a);
}

void AnimationSystem::animationPass() {
    std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
    // Indexed because a callback may enable another animator, whose add() can grow the vector
    // mid-loop.
    for (std::size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled()) a->animate();
}

}  // namespace eng

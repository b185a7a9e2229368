#pragma once
/// The scene's animation pass: each enabled animator, in creation order, runs its IK callbacks.
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/core/SceneSystem.hpp"

namespace eng {

class Animator;
class Scene;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene&) {}
    void add(Animator& a);
    void animationPass() override;

private:
    std::vector<Handle<Animator>> animators_;
};

}  // namespace eng

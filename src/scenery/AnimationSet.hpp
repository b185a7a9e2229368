#pragma once
/// A swinging barrier: its animation flips "goBack" every `time` seconds for as long as it lives, and a
/// barrier tagged "pole" lifts ("goUp") for good once the player rides into its trigger.
#include "platform/core/Component.hpp"

namespace eng {
class Animator;
}

class AnimationSet : public eng::Component {
public:
    eng::Animator* animator = nullptr;
    float time = 4.0f;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void goBack();
    void goBackAgain();
};

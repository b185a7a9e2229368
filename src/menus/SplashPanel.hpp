#pragma once
/// The splash screen: three seconds after it starts, it opens the scene at index 1 of the build's list
/// (the main menu).
#include "platform/core/Component.hpp"

class SplashPanel : public eng::Component {
public:
    static constexpr float kDelay = 3.0f;

    void Start() override;
    eng::Routine changeScene();
};

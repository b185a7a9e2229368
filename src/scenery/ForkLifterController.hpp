#pragma once
/// The fork lift driven by a slider: it tilts while the slider is held and stops, with every machine arm,
/// when it is let go.
#include "platform/core/Component.hpp"

namespace eng {
class Slider;
}

class ForkLifterController : public eng::Component {
public:
    eng::Slider* forkSlider = nullptr;
    float liftValue = 0.0f;

    void liftMove();
    void pointerDown();
    void pointerUp();
    void Update() override;
};

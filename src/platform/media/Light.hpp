#pragma once
/// A light: on or off (the component switch), colour and intensity.
#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace eng {

class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
};

}  // namespace eng

#pragma once
/// A slider widget: a value kept inside its limits, with the value-changed notice the scene binds.
#include <functional>
#include <vector>

#include "platform/core/Component.hpp"

namespace eng {

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;
    /// Bound operations run with the new value whenever it changes.
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    /// Sets the value, clamped to the limits, and sends the notice when it changed.
    void setValue(float v);
    /// Sets the value without the notice.
    void SetValueWithoutNotify(float v);

private:
    float value_ = 0.0f;
};

}  // namespace eng

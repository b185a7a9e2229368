/*
 * Clamps and stores a value; the notice compares stored values, so a clamped repeat stays silent.
 */
#include "platform/ui/Slider.hpp"

#include <cmath>

#include "platform/math/Mathf.hpp"

namespace eng {

void Slider::setValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    if (value_ != before)
        for (auto& f : std::vector(onValueChanged)) f(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    // Non-finite input keeps the old value.
    if (!std::isfinite(v)) return;
    // The limits may be given in either order.
    value_ = Mathf::Clamp(v, std::fmin(minValue, maxValue), std::fmax(minValue, maxValue));
}

}  // namespace eng

// The tyre curve: from (0, 0) to the extremum with zero slope there, then to the asymptote with zero slope
// at both ends, flat beyond. Cubic Hermite pieces give exactly those slopes.
#include "platform/physics/WheelFrictionCurve.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
/// Ease from 0 to 1 with zero slope at both ends.
float ease(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

float WheelFrictionCurve::Evaluate(float s) const {
    s = std::fabs(s);
    float es = std::max(extremumSlip, 1e-4f);
    float as = std::max(asymptoteSlip, es + 1e-4f);
    float v;
    if (s <= es) {
        // Rises with slope 2·value/slip at zero and flattens at the extremum.
        float t = s / es;
        v = extremumValue * t * (2.0f - t);
    } else if (s < as) {
        v = extremumValue + (asymptoteValue - extremumValue) * ease((s - es) / (as - es));
    } else {
        v = asymptoteValue;
    }
    return std::max(0.0f, v * stiffness);
}

float WheelFrictionCurve::peak() const { return std::max(0.0f, std::max(extremumValue, asymptoteValue) * stiffness); }

}  // namespace eng

// The tyre curve: from (0, 0) to the extremum with zero slope there, then to the asymptote with zero slope
// at both ends, flat beyond. A parabola and a cubic ease give exactly those slopes (see the header).
#include "platform/physics/WheelFrictionCurve.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

float WheelFrictionCurve::Evaluate(float s) const {
    float slope;
    return Evaluate(std::fabs(s), slope);
}

}  // namespace eng

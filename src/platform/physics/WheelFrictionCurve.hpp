#pragma once
/// Tyre grip by slip: rises from zero to the extremum, eases to the asymptote, flat beyond; times `stiffness`.
/// The values are friction coefficients: the tyre force is the wheel's load times the curve.
namespace eng {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    /// Grip at slip `s` (sign ignored), stiffness applied.
    float Evaluate(float s) const;
    /// The highest grip anywhere on the curve, stiffness applied.
    float peak() const {
        float top = (extremumValue > asymptoteValue ? extremumValue : asymptoteValue) * stiffness;
        return top > 0.0f ? top : 0.0f;
    }
    /// The slips where the curve's pieces meet, kept a little apart so no piece has zero width.
    struct Knots {
        float extremum, asymptote;
    };
    Knots knots() const {
        float es = extremumSlip > 1e-4f ? extremumSlip : 1e-4f;
        return {es, asymptoteSlip > es + 1e-4f ? asymptoteSlip : es + 1e-4f};
    }
    /// Grip and its slope by slip at `s` ≥ 0, stiffness applied (for solvers; inline, they call it often).
    float Evaluate(float s, float& slope) const { return Evaluate(s, slope, knots()); }
    /// The same with the knots worked out beforehand, for a solver that evaluates one curve many times.
    float Evaluate(float s, float& slope, Knots k) const {
        const float es = k.extremum, as = k.asymptote;
        float v;
        if (s <= es) {
            // Rises with slope 2·value/slip at zero and flattens at the extremum.
            float t = s / es;
            v = extremumValue * t * (2.0f - t);
            slope = extremumValue * (2.0f - 2.0f * t) / es;
        } else if (s < as) {
            // Eases to the asymptote with zero slope at both ends.
            float t = (s - es) / (as - es);
            v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
            slope = (asymptoteValue - extremumValue) * 6.0f * t * (1.0f - t) / (as - es);
        } else {
            v = asymptoteValue;
            slope = 0.0f;
        }
        if (v * stiffness <= 0.0f) {
            slope = 0.0f;
            return 0.0f;
        }
        slope *= stiffness;
        return v * stiffness;
    }
};

}  // namespace eng

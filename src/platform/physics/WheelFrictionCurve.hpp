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
    float peak() const;
};

}  // namespace eng

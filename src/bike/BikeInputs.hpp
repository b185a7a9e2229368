#pragma once
/// What the rider asks of the bike in one physics step, and the one place where it enters the bike. Keyboard,
/// on-screen controls and the autopilot all end up here, so a tap on this seam sees (or supplies) every
/// race's inputs the same way: a recorder writes them down, a replay hands back what was written.
#include <cstdint>

namespace eng {
class Engine;
}

struct BikeInputs {
    float accel = 0;     ///< throttle -1..1 as asked (negative brakes or reverses)
    float steer = 0;     ///< bar position asked for, -1..1 (the bike smooths towards it)
    bool brake = false;  ///< hand brake held
    bool shift = false;  ///< boost held
    bool touch = false;  ///< the on-screen controls were in use (they smooth the steering differently)
    bool reset = false;  ///< put the bike back on its wheels this step
    float resetHeading = 0;  ///< heading (degrees about Y) the bike is set to by the reset

    bool operator==(const BikeInputs&) const = default;
};

/// Sees each physics step's inputs before the bike uses them and may replace them.
class BikeInputTap {
public:
    virtual ~BikeInputTap() = default;
    /// Called once per physics step of the player's bike while its controls are live.
    virtual void step(BikeInputs& inputs) = 0;
};

/// The engine-wide seam: the tap in use (none in an ordinary race) and the reset asked for since the last
/// physics step. A reset is carried into the next step as an input, so it lands at a whole tick whatever
/// the frame rate was.
struct BikeInputSeam {
    explicit BikeInputSeam(eng::Engine&) {}
    BikeInputTap* tap = nullptr;  ///< non-owning; whoever sets it clears it before going away
    bool resetAsked = false;
    float resetHeading = 0;

    static BikeInputSeam& get();
};

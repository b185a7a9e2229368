#pragma once
/// Paces a replay shown in the window: from the real time since the last picture and the chosen speed
/// (paused, 0.5x, 1x, 2x, 4x) it says how many recorded frames to step now. The frames themselves are
/// always the recorded ones, whole, so a replay watched at any speed is the race that was recorded.
#include <cstddef>
#include <span>

class ReplayPace {
public:
    static constexpr double kSpeeds[] = {0.5, 1, 2, 4};
    static constexpr std::size_t kMostPerPicture = 240;  ///< a stall never makes a replay race ahead

    bool paused = false;
    double speed = 1;

    /// Toggles pause.
    void togglePause() { paused = !paused; }
    /// The next speed up or down the list (it stays at the ends).
    void faster();
    void slower();

    /// How many of `upcoming` (the recorded frames' game time, next first) to step for `realSeconds` of
    /// real time at the chosen speed.
    std::size_t framesFor(double realSeconds, std::span<const double> upcoming);

private:
    double owed_ = 0;  ///< game time asked for and not yet stepped, s
};

#pragma once
/// Game time. Scaled time stands still while the time scale is 0; inside a fixed step, `deltaTime` is
/// the fixed step and `time` the fixed-step clock.
#include <cstdint>

namespace eng {

class Time {
public:
    static float time();
    static float deltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static float timeSinceLevelLoad();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static std::uint64_t frameCount();
    /// Seconds of game time as a double, for schedulers that must not drift.
    static double timeAsDouble();
};

/// The global audio pause: while set, no audio source plays.
class AudioListener {
public:
    static bool pause();
    static void setPause(bool paused);
    static float volume();
    static void setVolume(float v);
};

}  // namespace eng

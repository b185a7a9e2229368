#pragma once
/// What the mixer needs of one audio source, read on the main thread once a frame.
#include <cstdint>
#include <string>

namespace eng {

struct AudioSourceState {
    std::uintptr_t source = 0;  ///< which source (stable while the source lives)
    std::string clip;           ///< clip name, empty for none
    bool playing = false;       ///< playing or waiting for a delayed start
    double delay = 0;           ///< seconds a delayed start still waits
    bool loop = false;
    bool mute = false;
    float volume = 1;
    float pitch = 1;
    int plays = 0;              ///< Play() calls so far: a change restarts the clip
    int oneShots = 0;           ///< one-shots started so far
    std::string oneShotClip;
    float oneShotVolume = 1;
};

}  // namespace eng

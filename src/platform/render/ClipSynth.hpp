#pragma once
/// Makes the game's sounds at start-up, by clip name: engine notes, boost, sirens, skids and rolling on each
/// surface, crashes, gear shifts, countdown beeps, clicks and the background music. Nothing is read from
/// disk. Loops hold whole cycles, so they join without a click.
#include <string_view>
#include <vector>

namespace eng {

class ClipSynth {
public:
    static constexpr int kSampleRate = 44100;
    /// Mono samples in −1..1 for a clip name; an unknown name gives an empty list.
    static std::vector<float> make(std::string_view name);
    /// Every name make() knows (for tests and the credits).
    static std::vector<std::string_view> names();
};

}  // namespace eng

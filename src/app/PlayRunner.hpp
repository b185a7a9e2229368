#pragma once
/// Plays the game from the splash screen by a script, as `mudsnow play` runs it: each step presses,
/// waits, rides or checks, between whole fixed frames; every scene change and press is reported, and the
/// first step that does not hold stops the run with its script line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/PlayScript.hpp"

namespace eng {
class Engine;
}

class PlayRunner {
public:
    struct Options {
        std::uint64_t seed = 1;
        std::optional<double> clock{};  ///< the calendar's time at launch; the system clock when absent
        /// The window's part of each frame (absent headless), as a race in the window has it: `pace` takes the
        /// window's events first (false: the window is closed or its time is up, and the script stops);
        /// `shown` puts the frame on the screen. The frames stay whole fixed steps either way.
        std::function<bool(double& dt)> pace{};
        std::function<void()> shown{};
    };
    using Say = std::function<void(const std::string&)>;

    PlayRunner(eng::Engine& engine, Options options);
    /// Plays every step; 0 when all held, 1 at the first that did not (its message went to `say`).
    int run(const PlayScript& script, const Say& say);

    double gameSeconds = 0, wallSeconds = 0;

private:
    bool step(const PlayStep& st);
    void frame();
    bool fail(const PlayStep& st, const std::string& what);
    bool press(const PlayStep& st);
    bool tap(const PlayStep& st);
    bool closeAdvert(const PlayStep& st);
    bool advertOnScreen() const;
    bool race(const PlayStep& st);
    bool expectStored(const PlayStep& st);

    eng::Engine& engine_;
    Options options_;
    const PlayScript* script_ = nullptr;
    const Say* say_ = nullptr;
    std::string scene_;
    double clockOffset_ = 0;
    double loadedAt_ = -1;
    bool stopped_ = false;  ///< the window was closed (or its time was up): no more frames
};

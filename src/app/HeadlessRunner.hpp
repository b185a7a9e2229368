#pragma once
/// Runs the engine without a window: fixed 1/60 s frames, seeded, until a time is up or the app quits.
#include <cstdint>
#include <functional>

namespace eng {
class Engine;
}

class HeadlessRunner {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit HeadlessRunner(eng::Engine& engine, std::uint64_t seed);
    /// Steps frames until `seconds` of unscaled time passed, `done` says so, or the app quits.
    /// Returns the number of frames run.
    long run(double seconds, const std::function<bool()>& done = {});

private:
    eng::Engine& engine_;
};

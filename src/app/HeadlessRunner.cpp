#include "app/HeadlessRunner.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"

HeadlessRunner::HeadlessRunner(eng::Engine& engine, std::uint64_t seed) : engine_(engine) {
    engine_.random().InitState(seed);
}

long HeadlessRunner::run(double seconds, const std::function<bool()>& done) {
    // Whole frames only, so the count (and with it the run) depends on nothing but the inputs.
    long frames = std::lround(seconds / kFrame);
    long n = 0;
    for (; n < frames && !engine_.quitting(); ++n) {
        if (done && done()) break;
        engine_.step(kFrame);
    }
    return n;
}

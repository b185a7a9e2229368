#include "replay/ReplayPace.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

void ReplayPace::faster() {
    for (double s : kSpeeds)
        if (s > speed) {
            speed = s;
            return;
        }
}

void ReplayPace::slower() {
    for (auto it = std::rbegin(kSpeeds); it != std::rend(kSpeeds); ++it)
        if (*it < speed) {
            speed = *it;
            return;
        }
}

std::size_t ReplayPace::framesFor(double realSeconds, std::span<const double> upcoming) {
    if (paused || !(realSeconds > 0) || !std::isfinite(realSeconds)) return 0;
    owed_ += realSeconds * speed;
    std::size_t n = 0;
    while (n < upcoming.size() && n < kMostPerPicture && upcoming[n] <= owed_ + 1e-9) owed_ -= upcoming[n++];
    // What a stall or the end of the recording leaves owed is not carried into a burst later.
    if (n == kMostPerPicture || n == upcoming.size()) owed_ = 0;
    return n;
}

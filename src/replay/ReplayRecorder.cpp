#include "replay/ReplayRecorder.hpp"

#include <algorithm>

ReplayRecorder::ReplayRecorder(BikeInputSeam& seam) : seam_(seam) {
    seam_.tap = this;
    frames.reserve(60 * 300);
    inputs.reserve(50 * 300);
}

ReplayRecorder::~ReplayRecorder() {
    if (seam_.tap == this) seam_.tap = nullptr;
}

void ReplayRecorder::frame(double unscaledDt, float timeScale, float maximumDeltaTime) {
    // The engine's own sum: the step it takes is the capped frame time times the scale.
    double scaled = std::min<double>(unscaledDt, maximumDeltaTime) * timeScale;
    if (scaled > 0) frames.push_back(scaled);
}

void ReplayRecorder::step(BikeInputs& in) { inputs.push_back(in); }

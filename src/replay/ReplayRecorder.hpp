#pragma once
/// Writes a race down as it runs: taps the bike's input seam for every physics step and is told each
/// frame's game-time step by whoever steps the engine. Attached for as long as it lives.
#include <vector>

#include "bike/BikeInputs.hpp"

class ReplayRecorder : public BikeInputTap {
public:
    explicit ReplayRecorder(BikeInputSeam& seam);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Before the engine steps a frame of `unscaledDt` at the clock's time scale and step cap. A frame
    /// that moves no game time (a paused game) is not kept: nothing in the race moves in it.
    void frame(double unscaledDt, float timeScale, float maximumDeltaTime);
    void step(BikeInputs& inputs) override;

    std::vector<double> frames;
    std::vector<BikeInputs> inputs;

private:
    BikeInputSeam& seam_;
};

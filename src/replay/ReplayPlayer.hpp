#pragma once
/// Plays a recorded race's inputs back into the bike's input seam, step for step, and hands out the
/// recorded frames for the engine to be stepped with. Whatever the controls would have given is replaced.
#include <cstddef>
#include <optional>

#include "bike/BikeInputs.hpp"
#include "replay/ReplayFile.hpp"

class ReplayPlayer : public BikeInputTap {
public:
    ReplayPlayer(const ReplayFile& replay, BikeInputSeam& seam);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// The next frame's game-time step, or nothing once the recording is used up.
    std::optional<double> nextFrame();
    void step(BikeInputs& inputs) override;

    std::size_t framesPlayed() const { return frame_; }
    std::size_t stepsPlayed() const { return step_; }
    /// The bike asked for more steps than were recorded: the race ran on past its recording.
    bool overran() const { return overran_; }
    bool framesLeft() const { return frame_ < replay_.frames.size(); }

private:
    const ReplayFile& replay_;
    BikeInputSeam& seam_;
    std::size_t frame_ = 0, step_ = 0;
    bool overran_ = false;
};

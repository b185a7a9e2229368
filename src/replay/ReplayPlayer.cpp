#include "replay/ReplayPlayer.hpp"

ReplayPlayer::ReplayPlayer(const ReplayFile& replay, BikeInputSeam& seam) : replay_(replay), seam_(seam) {
    seam_.tap = this;
}

ReplayPlayer::~ReplayPlayer() {
    if (seam_.tap == this) seam_.tap = nullptr;
}

std::optional<double> ReplayPlayer::nextFrame() {
    if (frame_ >= replay_.frames.size()) return std::nullopt;
    return replay_.frames[frame_++];
}

void ReplayPlayer::step(BikeInputs& in) {
    if (step_ < replay_.inputs.size()) {
        in = replay_.inputs[step_++];
        return;
    }
    // Past the end the rider lets go; the player of the replay is told the race outran its recording.
    overran_ = true;
    in = BikeInputs{.touch = in.touch};
}

#pragma once
/// The best run of a level ridden again beside the player, for the eye only: each frame it moves its own
/// object along the recorded path at the race's clock. It has no collider and no body and touches nothing
/// else, so a race with a ghost runs exactly as one without.
#include <vector>

#include "platform/core/Component.hpp"
#include "replay/ReplayFile.hpp"

class GhostRider : public eng::Component {
public:
    std::vector<GhostSample> path;  ///< the run's samples, ReplayFile::kGhostRate a second from the level's start

    /// Where the run was `t` seconds into the race (between samples, in between them); at its last
    /// sample once the run is over.
    static GhostSample at(const std::vector<GhostSample>& path, double t);

    void Start() override;
    void LateUpdate() override;

private:
    void place();
};

#pragma once
/// The loop of waypoints that opponents drive around, in order, as the track designer laid it.
#include <vector>

#include "platform/core/Component.hpp"

class Drovak_AIWaypointsContainer : public eng::Component {
public:
    /// What the container is for; AI drivers read only `waypoints`.
    enum class Type { FollowWaypoints = 0, ChaseThisObject = 1 };

    Type type = Type::FollowWaypoints;
    /// The loop: after the last waypoint comes the first again.
    std::vector<eng::Transform*> waypoints;
    /// The object to chase in ChaseThisObject mode.
    eng::Transform* target = nullptr;
};

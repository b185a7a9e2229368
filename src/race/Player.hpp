#pragma once
/// One racer's progress report for the ranking: its name, the waypoint starting its segment and the
/// distance left to that segment's end.
#include <string>

class Player {
public:
    std::string name;               ///< the racer's object name
    int activeWaypointIndex = 0;    ///< waypoint starting the racer's segment
    float distanceToWaypoint = 0;   ///< distance from the track point to the segment's end

    /// Index, "__", name: "3__Player".
    std::string ToString() const;
};

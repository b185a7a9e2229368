#pragma once
/// On every racer: each frame projects the racer onto its current segment of the track's waypoints,
/// moves along the waypoints one at a time, and reports its progress to the ranking.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class GameObject;
}

class TrackPoint : public eng::Component {
public:
    bool ShowLine = false;                 ///< the desktop view draws a line to the track point
    eng::GameObject* trackPoint = nullptr; ///< the racer's projection, made at start ("TrackPoint_<name>")
    int activeWaypointIndex = 0;           ///< waypoint starting the current segment
    eng::Vector3 lineStart, lineEnd;       ///< end points of the current segment
    float distanceToEndPoint = 0;
    float distanceToStartPoint = 0;

    void Start() override;
    void Update() override;
    /// A racer taken out of the race (its object deactivated) leaves the ranking.
    void OnDisable() override;

    /// Projects the racer onto the current segment and moves `trackPoint` there.
    void SetPosition();
    /// Moves to the next or back to the previous segment when the track point reaches an end.
    void SetActiveWaypoint();

    /// The line from the racer to its track point, for the developer view.
    void showLine() const;

private:
    /// The racer has left its segment for the next one without reaching its end.
    bool cutCorner(const std::vector<eng::Transform*>& waypoints) const;
};

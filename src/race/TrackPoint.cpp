#include "race/TrackPoint.hpp"

// Each frame: project the racer onto the segment starting at activeWaypointIndex (clamped to the
// segment's box in x and z), step one waypoint forward when the projection reaches the segment's end
// or one back when it sits at the start of a later segment, then report the progress to the ranking.

#include <algorithm>

#include "platform/core/Scene.hpp"
#include "race/RankManager.hpp"
#include "race/WaypointsManager.hpp"

namespace {
constexpr float kReach = 0.1f;  // how near an end of a segment counts as on it

const std::vector<eng::Transform*>* currentWaypoints() {
    WaypointsManager* m = WaypointsManager::instance;
    if (!m || m->waypoints.empty()) return nullptr;
    return &m->waypoints;
}
}  // namespace

void TrackPoint::Start() {
    trackPoint = &gameObject().scene().CreateGameObject("TrackPoint_" + gameObject().name);
}

void TrackPoint::Update() {
    // A track without waypoints has nothing to rank against.
    if (!currentWaypoints() || !trackPoint) return;
    SetPosition();
    SetActiveWaypoint();
    if (RankManager::instance)
        RankManager::instance->SetRank(Player{gameObject().name, activeWaypointIndex, distanceToEndPoint});
}

void TrackPoint::SetPosition() {
    const std::vector<eng::Transform*>& wps = *currentWaypoints();
    const int n = static_cast<int>(wps.size());
    // The list is rebuilt every frame and may have shrunk under us.
    activeWaypointIndex = std::clamp(activeWaypointIndex, 0, n - 1);
    lineStart = lineEnd = wps[activeWaypointIndex]->position();
    if (activeWaypointIndex < n - 1) lineEnd = wps[activeWaypointIndex + 1]->position();
    eng::Vector3 dir = (lineEnd - lineStart).normalized();
    eng::Vector3 p = lineStart + dir * eng::Vector3::Dot(transform().position() - lineStart, dir);
    p.x = std::clamp(p.x, std::min(lineStart.x, lineEnd.x), std::max(lineStart.x, lineEnd.x));
    p.z = std::clamp(p.z, std::min(lineStart.z, lineEnd.z), std::max(lineStart.z, lineEnd.z));
    trackPoint->transform().setPosition(p);
}

void TrackPoint::SetActiveWaypoint() {
    const int n = static_cast<int>(currentWaypoints()->size());
    eng::Vector3 p = trackPoint->transform().position();
    distanceToEndPoint = eng::Vector3::Distance(lineEnd, p);
    distanceToStartPoint = eng::Vector3::Distance(lineStart, p);
    if (distanceToEndPoint <= kReach && activeWaypointIndex < n - 1)
        ++activeWaypointIndex;
    else if (distanceToEndPoint > kReach && distanceToStartPoint <= kReach && activeWaypointIndex >= 1)
        --activeWaypointIndex;
}

#include "race/TrackPoint.hpp"

// Each frame: project the racer onto the segment starting at activeWaypointIndex (clamped to the
// segment's box in x and z), step one waypoint forward when the projection reaches the segment's end
// or one back when it sits at the start of a later segment, then report the progress to the ranking.

#include <algorithm>

#include "platform/core/Debug.hpp"
#include "platform/core/DevFlags.hpp"
#include "platform/core/Scene.hpp"
#include "race/RankManager.hpp"
#include "race/WaypointsManager.hpp"

namespace {
constexpr float kReach = 0.1f;  // how near an end of a segment counts as on it

eng::Vector3 flat(eng::Vector3 v) { return {v.x, 0, v.z}; }

/// Ground distance from `p` to the segment a–b, and where along it (0..1, unclamped) `p` lies.
float segmentDistance(eng::Vector3 p, eng::Vector3 a, eng::Vector3 b, float& along) {
    eng::Vector3 ab = flat(b - a), ap = flat(p - a);
    float len2 = eng::Vector3::Dot(ab, ab);
    along = len2 > 0 ? eng::Vector3::Dot(ap, ab) / len2 : 0.0f;
    return eng::Vector3::Distance(flat(p), flat(a) + ab * std::clamp(along, 0.0f, 1.0f));
}

const std::vector<eng::Transform*>* currentWaypoints() {
    WaypointsManager* m = WaypointsManager::instance;
    if (!m || m->waypoints.empty()) return nullptr;
    return &m->waypoints;
}
}  // namespace

void TrackPoint::Start() {
    trackPoint = &gameObject().scene().CreateGameObject("TrackPoint_" + gameObject().name);
    eng::DevFlags::add(*this, "ShowLine", ShowLine);  // the developer overlay's switch for the lines
}

void TrackPoint::Update() {
    // A track without waypoints has nothing to rank against.
    if (!currentWaypoints() || !trackPoint) return;
    SetPosition();
    if (ShowLine) showLine();
    SetActiveWaypoint();
    if (RankManager::instance)
        RankManager::instance->SetRank(Player{gameObject().name, activeWaypointIndex, distanceToEndPoint});
}

void TrackPoint::showLine() const {
    eng::Debug::DrawLine(transform().position(), trackPoint->transform().position(), eng::Color::magenta());
}

bool TrackPoint::cutCorner(const std::vector<eng::Transform*>& wps) const {
    // A racer that turns onto the next segment before the end of its own (cutting the inside of a bend)
    // never brings its projection to that end; without this it would stay on the old segment for good and
    // the ranking would show it last. It moves on once it is already along the next segment and nearer it.
    const int i = activeWaypointIndex;
    if (i + 2 >= static_cast<int>(wps.size())) return false;
    eng::Vector3 racer = transform().position();
    float alongOwn = 0, alongNext = 0;
    float own = segmentDistance(racer, lineStart, lineEnd, alongOwn);
    float next = segmentDistance(racer, wps[i + 1]->position(), wps[i + 2]->position(), alongNext);
    return alongNext > 0 && next < own;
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
    const std::vector<eng::Transform*>& wps = *currentWaypoints();
    const int n = static_cast<int>(wps.size());
    eng::Vector3 p = trackPoint->transform().position();
    distanceToEndPoint = eng::Vector3::Distance(lineEnd, p);
    distanceToStartPoint = eng::Vector3::Distance(lineStart, p);
    if ((distanceToEndPoint <= kReach || cutCorner(wps)) && activeWaypointIndex < n - 1)
        ++activeWaypointIndex;
    else if (distanceToEndPoint > kReach && distanceToStartPoint <= kReach && activeWaypointIndex >= 1)
        --activeWaypointIndex;
}

void TrackPoint::OnDisable() {
    if (RankManager::instance && !RankManager::instance->destroyed()) RankManager::instance->RemoveRank(gameObject().name);
}

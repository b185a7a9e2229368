#include "platform/kits/PathMover.hpp"

#include <cmath>
#include <string>

#include "platform/core/Debug.hpp"
#include "platform/core/Time.hpp"

namespace eng {

void PathMover::SetPath(Transform* path) {
    path_ = path;
    target_ = 0;
    stopped_ = false;
}

void PathMover::Pause(float duration) {
    if (!(duration >= 0.0f)) {
        // A negative or NaN hold is a caller's slip; ignoring it is safer than freezing the object for good.
        Debug::LogWarning("PathMover on '" + gameObject().name + "': pause of " + std::to_string(duration) +
                          " s ignored");
        return;
    }
    paused_ = true;
    timedPause_ = duration > 0.0f;
    pauseEnds_ = Time::timeAsDouble() + duration;
}

void PathMover::Resume() { paused_ = false; }

void PathMover::Stop() { stopped_ = true; }

void PathMover::Update() {
    // The pause is measured against the game clock, so it ends on time even if the mover was switched off
    // meanwhile, and stands still while the game is frozen.
    if (paused_ && timedPause_ && Time::timeAsDouble() >= pauseEnds_) paused_ = false;
    const Transform* path = path_.get();
    if (paused_ || stopped_ || !path || path->childCount() == 0) return;
    Vector3 direction = travel(*path, speed * Time::deltaTime());
    if (faceTravelDirection) face(direction);
}

Vector3 PathMover::travel(const Transform& path, float distance) {
    int count = path.childCount();
    if (target_ >= count) target_ = 0;  // the path lost points since the last step
    const Vector3 start = transform().position();
    Vector3 position = start;
    Vector3 direction;
    // At most one lap per step: a path whose points all coincide must not spin here for ever.
    for (int hops = 0; hops <= count && distance > 0.0f; ++hops) {
        Vector3 goal = path.GetChild(target_)->position();
        Vector3 way = goal - position;
        float length = way.magnitude();
        if (length > distance) {
            direction = way / length;
            position += direction * distance;
            break;
        }
        if (length > 1e-6f) direction = way / length;
        position = goal;
        distance -= length;
        target_ = (target_ + 1) % count;
    }
    // Standing on a point is no move: leave the pose (and its change count) alone.
    if (!(position == start)) transform().setPosition(position);
    return direction;
}

void PathMover::face(Vector3 direction) {
    if (direction.sqrMagnitude() > 0.5f) transform().setRotation(Quaternion::LookRotation(direction));
}

}  // namespace eng

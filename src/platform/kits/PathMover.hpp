#pragma once
/// Moves its object along the child points of a path object at a set speed, looping, with pause, resume,
/// stop and a change of path.
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

namespace eng {

class PathMover : public Component {
public:
    /// Units per second along the path.
    float speed = 5.0f;
    /// Turn the object to face the way it is going.
    bool faceTravelDirection = true;

    /// Follows `path`'s direct children in order, starting with the first, from wherever the object is;
    /// restarts a stopped mover (a pause still holds).
    void SetPath(Transform* path);
    Transform* path() const { return path_.get(); }
    /// Index of the child point being approached.
    int targetIndex() const { return target_; }

    /// Holds still for `duration` seconds of game time, or until Resume when it is 0.
    void Pause(float duration = 0.0f);
    /// Lifts a pause.
    void Resume();
    /// Stops for good; only SetPath starts it again.
    void Stop();
    bool paused() const { return paused_; }
    bool stopped() const { return stopped_; }

    void Update() override;

private:
    /// Spends `distance` moving towards the points in turn; returns the last direction moved.
    Vector3 travel(const Transform& path, float distance);
    void face(Vector3 direction);

    Handle<Transform> path_;
    int target_ = 0;
    bool paused_ = false;
    bool timedPause_ = false;
    double pauseEnds_ = 0;
    bool stopped_ = false;
};

}  // namespace eng

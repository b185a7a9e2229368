#pragma once
/// Moves its object along the child points of a path without physics: straight ahead along its own
/// forward axis at a constant speed, turning towards the current point, and on arrival picking the next
/// point forwards, backwards or at random.
#include <vector>

#include "platform/core/Component.hpp"

class MyWayPoint : public eng::Component {
public:
    std::vector<eng::GameObject*> waypoints;     ///< only its length counts: the range of random picks
    eng::GameObject* path = nullptr;             ///< its direct children, in order, are the target points
    std::vector<eng::GameObject*> shootingGuns;  ///< handed to `shoot`
    int num = 0;                                 ///< index of the current target child of `path`
    bool check = false;                          ///< a turn step was made; the next waits for `move1`
    float minDistance = 2.0f;                    ///< arrival radius
    float speed = 5.0f;                          ///< forward speed, units per second
    float rotateSpeed = 3.0f;                    ///< turn rate factor, per second
    bool rand = false;                           ///< pick the next target at random
    bool go = true;                              ///< movement enabled
    bool reverse = false;                        ///< walk the path backwards

    void Start() override;
    void Update() override;
    /// One frame of movement.
    void Move();
    /// Allows the next turn step.
    void move1();
    /// The repeating call started on the first arrival; a follower's guns are scenery, so it fires nothing.
    void shoot();
    /// Whether the repeating `shoot` call has been started.
    bool shooting() const { return shootingCheck; }

private:
    eng::Transform* target() const;
    void nextTarget();

    bool shootingCheck = false;
};

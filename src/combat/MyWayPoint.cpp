#include "combat/MyWayPoint.hpp"

// The follower never reads the ground: it flies along its forward axis and bends towards the target a
// little each frame, so a fast follower with a slow turn rate swings wide round tight corners.

#include <algorithm>

#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"

using eng::Quaternion;
using eng::Vector3;

void MyWayPoint::Start() {
    int count = path ? path->transform().childCount() : 0;
    num = reverse ? count - 1 : 0;
}

eng::Transform* MyWayPoint::target() const {
    if (!path || num < 0 || num >= path->transform().childCount()) return nullptr;
    return path->transform().GetChild(num);
}

void MyWayPoint::Update() {
    eng::Transform* point = target();
    if (!point) return;  // no path, or an empty one: nothing to head for
    float d = Vector3::Distance(transform().position(), point->position());
    if (!go) return;
    if (d > minDistance) {
        Move();
        return;
    }
    if (!shootingCheck) {
        InvokeRepeating(&MyWayPoint::shoot, 1.0f, 7.0f);
        shootingCheck = true;
    }
    nextTarget();
}

void MyWayPoint::nextTarget() {
    int count = path->transform().childCount();
    if (rand) {
        // Picks stay inside the path even where a designer listed more waypoints than it has points.
        int range = std::min(static_cast<int>(waypoints.size()), count);
        num = eng::Random::global().Range(0, std::max(1, range));
    } else if (reverse) {
        num = num - 1 < 0 ? count - 1 : num - 1;
    } else {
        num = num + 1 >= count ? 0 : num + 1;
    }
}

void MyWayPoint::Move() {
    Invoke(&MyWayPoint::move1, 0.2f);
    const float dt = eng::Time::deltaTime();
    if (!check) {
        Vector3 towards = target()->position() - transform().position();
        if (towards.sqrMagnitude() > 1e-8f) {
            Quaternion look = Quaternion::LookRotation(towards, transform().up());
            transform().setRotation(Quaternion::Slerp(transform().rotation(), look, dt * rotateSpeed));
        }
        check = true;
    }
    transform().setPosition(transform().position() + transform().forward() * (speed * dt));
}

void MyWayPoint::move1() { check = false; }

void MyWayPoint::shoot() {}

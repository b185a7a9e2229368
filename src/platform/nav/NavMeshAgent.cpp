#include "platform/nav/NavMeshAgent.hpp"

#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/nav/NavWorld.hpp"

namespace eng {

namespace {

Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

NavWorld& NavMeshAgent::world() const {
    Scene& scene = gameObject().scene();
    if (&scene != worldOf_) {
        world_ = &scene.system<NavWorld>();
        worldOf_ = &scene;
    }
    return *world_;
}

void NavMeshAgent::Awake() { nextPosition_ = transform().position(); }

void NavMeshAgent::OnDisable() {
    // A switched-off agent must not hand stale steering to whoever reads it after it is switched on again.
    velocity_ = heldDesired_ = Vector3::zero();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isOnNavMesh()) return false;
    auto walkable = world().ClosestPoint(target);
    if (!walkable) return false;
    destination_ = *walkable;
    hasDestination_ = true;
    return true;
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

void NavMeshAgent::ResetPath() { hasDestination_ = false; }

bool NavMeshAgent::isOnNavMesh() const {
    return isActiveAndEnabled() && world().GroundAt(transform().position()).has_value();
}

float NavMeshAgent::remainingDistance() const {
    return hasDestination_ ? flat(destination_ - transform().position()).magnitude() : 0.0f;
}

Vector3 NavMeshAgent::steer(Vector3 from) const {
    if (!hasDestination_) return Vector3::zero();
    Vector3 way = flat(destination_ - from);
    float distance = way.magnitude();
    // Within the stopping distance counts as arrived; the guard also keeps a zero distance from dividing.
    if (distance <= stoppingDistance || distance < 1e-5f) return Vector3::zero();
    return way * (speed / distance);
}

Vector3 NavMeshAgent::desiredVelocity() const {
    if (!isActiveAndEnabled()) return Vector3::zero();
    Vector3 here = transform().position();
    // Off the area there is nothing to plan on; the owner keeps steering by the last plan, as a driver
    // who leaves the road keeps his heading.
    if (!world().GroundAt(here)) return heldDesired_;
    return steer(here);
}

bool NavMeshAgent::Warp(Vector3 position) {
    auto ground = world().GroundAt(position);
    if (!ground) return false;
    transform().setPosition(*ground);
    nextPosition_ = *ground;
    velocity_ = Vector3::zero();
    return true;
}

Vector3 NavMeshAgent::moveOnArea(Vector3 from, Vector3 delta) const {
    if (flat(delta).sqrMagnitude() < 1e-12f) return from;
    // Do not run past the destination in one step; a big step would otherwise make the agent hop about it.
    if (hasDestination_) {
        Vector3 way = flat(destination_ - from);
        if (Vector3::Dot(way, delta) > 0.0f && flat(delta).magnitude() >= way.magnitude()) delta = way;
    }
    const NavWorld& w = world();
    // Straight on, else slide along the edge on whichever axis still stays on the area.
    for (Vector3 d : {delta, Vector3{delta.x, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, delta.z}})
        if (auto g = w.GroundAt(from + flat(d))) return *g;
    return from;
}

void NavMeshAgent::turn(float dt) {
    Vector3 heading = flat(velocity_);
    if (heading.sqrMagnitude() < 1e-8f) return;
    Quaternion target = Quaternion::LookRotation(heading);
    transform().setRotation(Quaternion::RotateTowards(transform().rotation(), target, angularSpeed * dt));
}

void NavMeshAgent::Update() {
    float dt = Time::deltaTime();
    Vector3 here = transform().position();
    // The object's position is the truth every step: the owner (or a parent) may have moved it.
    auto ground = world().GroundAt(here);
    if (!ground) {
        velocity_ = Vector3::zero();
        nextPosition_ = here;
        return;
    }
    heldDesired_ = steer(*ground);
    velocity_ = Vector3::MoveTowards(velocity_, heldDesired_, acceleration * dt);
    nextPosition_ = moveOnArea(*ground, velocity_ * dt);
    // What the agent really made good, so a step blocked at an edge or cut short at the goal shows as such.
    if (dt > 0.0f) velocity_ = (nextPosition_ - *ground) / dt;
    if (updatePosition) transform().setPosition(nextPosition_);
    if (updateRotation) turn(dt);
}

}  // namespace eng

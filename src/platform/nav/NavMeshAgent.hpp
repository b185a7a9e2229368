#pragma once
/// A navigation agent: plans a straight way across the scene's walkable areas to a destination and either
/// walks its object there or, with `updatePosition` off, only tells its owner how it would move.
#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class NavWorld;

class NavMeshAgent : public Component {
public:
    /// Top speed (units per second) and the speed of the desired velocity.
    float speed = 3.5f;
    /// Degrees per second at which an agent with `updateRotation` turns to face its way.
    float angularSpeed = 120.0f;
    /// Units per second squared at which `velocity` follows the desired velocity.
    float acceleration = 8.0f;
    /// The agent counts as arrived within this distance of its destination.
    float stoppingDistance = 0.0f;
    /// Body size and avoidance rank, kept for the owner (agents here do not avoid each other).
    float radius = 0.5f;
    float height = 2.0f;
    int avoidancePriority = 50;
    /// Whether the agent moves and turns its object; off, the owner drives the object from desiredVelocity.
    bool updatePosition = true;
    bool updateRotation = true;

    /// Aims at the walkable point nearest `target`; false (and no change) when disabled or off the area.
    bool SetDestination(Vector3 target);
    /// The current destination, or the agent's own position when it has none.
    Vector3 destination() const;
    bool hasPath() const { return hasDestination_; }
    /// Forgets the destination.
    void ResetPath();

    /// Towards the destination at `speed`; zero once arrived or without a destination; off the area, the
    /// last one worked out on it.
    Vector3 desiredVelocity() const;
    /// Whether the agent is active, enabled and standing on a walkable area.
    bool isOnNavMesh() const;
    /// Distance across the ground plane to the destination; 0 without one.
    float remainingDistance() const;
    /// The agent's own velocity: the desired velocity reached under `acceleration`.
    Vector3 velocity() const { return velocity_; }
    /// Where the agent put (or, with updatePosition off, would have put) its object in its last step.
    Vector3 nextPosition() const { return nextPosition_; }
    /// Moves the agent and its object to a walkable `position` at once; false when it is not walkable.
    bool Warp(Vector3 position);

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    NavWorld& world() const;
    /// Straight towards the destination across the XZ plane, from `from`.
    Vector3 steer(Vector3 from) const;
    /// `from` + `delta`, kept on the area (sliding along an edge) and not past the destination.
    Vector3 moveOnArea(Vector3 from, Vector3 delta) const;
    void turn(float dt);

    Vector3 destination_;
    bool hasDestination_ = false;
    Vector3 velocity_;
    Vector3 heldDesired_;
    Vector3 nextPosition_;
    // The scene's navigation world, looked up once per scene the object is in (a scene keeps its services
    // for its whole life; an object only ever moves to the persistent scene, which outlives it).
    mutable const Scene* worldOf_ = nullptr;
    mutable NavWorld* world_ = nullptr;
};

}  // namespace eng

#pragma once
/// One scene's physics: owns the simulation, keeps bodies and transforms in step both ways, runs the wheels,
/// steps once per fixed tick and then sends trigger, collision and joint-break messages in creation order.
/// Reach it with `scene.system<PhysicsWorld>()`; game code mostly uses the `Physics` facade.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/SceneSystem.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace eng {

class HingeJoint;
class Joint;
class Scene;
class WheelCollider;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Bodies below this height, or farther than `worldExtent` from the origin on X or Z, leave the world.
    float killHeight = -1000.0f;
    float worldExtent = 100000.0f;

    Vector3 gravity() const { return gravity_; }
    /// Refused with a log line when not finite.
    void setGravity(Vector3 g);

    /// Syncs moved transforms in, runs the wheels, steps the simulation by exactly `dt`, writes poses back,
    /// then sends the step's messages.
    void fixedStep(float dt) override;

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 int layerMask = Physics::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) const;
    /// Raycast (triggers ignored) keeping the scenery round the ray for the next ray cast near it.
    bool RaycastNear(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                     int layerMask = Physics::DefaultRaycastLayers) const;
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                       int layerMask = Physics::DefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                                       const Rigidbody* ignore = nullptr) const;
    std::vector<std::vector<RaycastHit>> RaycastFan(Vector3 origin, std::span<const Vector3> directions,
                                                    std::span<const float> maxDistances,
                                                    int layerMask = Physics::DefaultRaycastLayers,
                                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                                                    const Rigidbody* ignore = nullptr) const;
    /// RaycastFan into `out` (one entry per direction), reusing the storage it already holds.
    void RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<const float> maxDistances,
                    std::vector<std::vector<RaycastHit>>& out, int layerMask = Physics::DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                    const Rigidbody* ignore = nullptr) const;
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = Physics::AllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide) const;

    /// Bodies and colliders currently in the simulation.
    int bodyCount() const;
    int colliderCount() const;
    /// Physics steps run so far.
    std::uint64_t stepCount() const { return steps_; }

    /// Where the steps' time went, in seconds summed over the steps since profiling was switched on.
    struct StepProfile {
        double sync = 0;       // moved transforms, settings, joints made
        double wheels = 0;     // the wheel solver and its suspension rays
        double wheelRays = 0;  // of which the suspension rays
        double simulate = 0;   // the rest of the simulation step (collisions, solver, integration)
        double writeBack = 0;  // poses to transforms, bodies out of the world, joint breaks
        double contacts = 0;   // trigger and collision pairs, fast-body sweeps
        double messages = 0;   // trigger, collision and joint-break callbacks
        int steps = 0;
    };
    /// Switches the step timers on (they cost a few clock reads per step) and clears them.
    void setProfiling(bool on);
    const StepProfile& profile() const { return profile_; }

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    friend class HingeJoint;
    friend class WheelCollider;
    friend class WheelSolver;
    struct Impl;

    void addBody(Rigidbody& rb);
    /// Takes a body out; its colliders go to the next body up or become static scenery, unless `reattach` is
    /// false (teardown: they are about to go too).
    void removeBody(Rigidbody& rb, bool reattach = true);
    void bodyChanged(Rigidbody& rb);  // mass, kinematic, centre of mass or constraints
    void addCollider(Collider& c);
    /// Takes a collider out; with `notify`, the other sides of its trigger pairs hear that it left.
    void removeCollider(Collider& c, bool notify = true);
    void colliderChanged(Collider& c);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j);

    // Body state for Rigidbody; only called while the body is registered.
    Vector3 velocityOf(const Rigidbody& rb) const;
    Vector3 angularVelocityOf(const Rigidbody& rb) const;
    void setVelocities(Rigidbody& rb, const Vector3* linear, const Vector3* angular);
    Vector3 positionOf(const Rigidbody& rb) const;
    Quaternion rotationOf(const Rigidbody& rb) const;
    /// Teleports, or for a kinematic body with `sweep`, moves it there during the next step.
    void moveBody(Rigidbody& rb, Vector3 position, Quaternion rotation, bool sweep);
    /// A force at a world point (or at the centre of mass when `at` is null) and a torque.
    void push(Rigidbody& rb, Vector3 force, const Vector3* at, Vector3 torque, ForceMode mode);
    /// The forces one after another, as `push` each with no torque, the body looked up and woken once.
    void pushAll(Rigidbody& rb, std::span<const BodyForce> forces, ForceMode mode);
    Vector3 pointVelocityOf(const Rigidbody& rb, Vector3 worldPoint) const;
    Vector3 worldCenterOfMassOf(const Rigidbody& rb) const;
    bool sleepingOf(const Rigidbody& rb) const;
    void setSleeping(Rigidbody& rb, bool sleeping);
    Bounds boundsOf(const Collider& c) const;
    float hingeAngleOf(const HingeJoint& j) const;

    std::unique_ptr<Impl> impl_;
    Scene& scene_;
    StepProfile profile_;
    bool profiling_ = false;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::uint64_t steps_ = 0;
};

}  // namespace eng

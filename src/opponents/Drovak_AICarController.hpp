#pragma once
/// The AI driver of an opponent car. Every physics step it works out where to go (the next waypoint of
/// the loop, or the chased car), steers there through a navigation agent of its own, corrects the
/// steering with six obstacle rays, slows in brake zones, backs out when stuck, and feeds throttle, brake
/// and steering to the car controller on its object. It does nothing while the car's `canControl` is false.
#include <optional>
#include <string>
#include <vector>

#include "opponents/AIDriverNotice.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/physics/RaycastHit.hpp"

namespace eng {
class NavMeshAgent;
class Rigidbody;
}  // namespace eng

class Drovak_AIBrakeZone;
class Drovak_AIWaypointsContainer;
class Drovak_CarControllerV3;

class Drovak_AICarController : public eng::Component {
public:
    /// What the driver aims at.
    enum class AIType { FollowWaypoints = 0, ChaseTarget = 1 };

    /// The car driven and its body (found on this object at start).
    Drovak_CarControllerV3* carController = nullptr;
    eng::Rigidbody* rigid = nullptr;
    /// The loop followed; when unset, the first one of the scene is taken at start.
    Drovak_AIWaypointsContainer* waypointsContainer = nullptr;
    /// Index of the waypoint being approached.
    int currentWaypoint = 0;
    /// The car chased in ChaseTarget mode, chosen every frame among `targetsInZone`.
    eng::Handle<eng::Transform> targetChase;
    /// Only cars whose object carries this tag become chase targets.
    std::string targetTag = "Player";
    AIType _AIType = AIType::FollowWaypoints;  // NOLINT(bugprone-reserved-identifier): the field name designers set

    /// Lengths of the obstacle rays, m.
    int wideRayLength = 20;
    int tightRayLength = 20;
    int sideRayLength = 3;
    /// Layers the rays test.
    int obstacleLayers = ~0;
    /// Steering correction from the rays, and whether any ray counted in the last step.
    float rayInput = 0.0f;
    bool raycasting = false;
    /// Seconds spent stuck.
    float resetTime = 0.0f;

    /// What the driver decided: steering -1..1, throttle 0..1, brake 0..1.
    float steerInput = 0.0f;
    float gasInput = 0.0f;
    float brakeInput = 0.0f;

    /// Cap the speed at `maximumSpeed` km/h.
    bool limitSpeed = false;
    float maximumSpeed = 100.0f;
    /// Ease the car's steering towards the driver's value instead of setting it.
    bool smoothedSteer = true;

    /// Target speed of the brake zone the car is in (km/h), 0 outside, and whether it is in one.
    float maximumSpeedInBrakeZone = 0.0f;
    bool inBrakeZone = false;

    /// Completed rounds of the loop and waypoints passed in all.
    int lap = 0;
    int totalWaypointPassed = 0;
    /// A waypoint counts as passed within this distance, m.
    int nextWaypointPassRadius = 40;
    /// The rays override the waypoint steering.
    bool ignoreWaypointNow = false;

    /// Steering aid on the child object "Navigator", made at start.
    eng::NavMeshAgent* navigator = nullptr;
    /// The child object "Detector" with a trigger sphere of `detectorRadius`, made at start.
    eng::GameObject* detector = nullptr;
    float detectorRadius = 100.0f;
    /// Cars of tag `targetTag` that the detector has seen.
    std::vector<eng::Handle<Drovak_CarControllerV3>> targetsInZone;

    /// Raised with the driver when it is switched on, and when it is destroyed.
    static inline AIDriverNotice OnDrovakAISpawned;
    static inline AIDriverNotice OnDrovakAIDestroyed;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    /// Works out the destination and the throttle, steering and brake to reach it.
    void Navigation();
    /// Casts the six obstacle rays and sets `rayInput`, `raycasting` and `ignoreWaypointNow`.
    void FixedRaycasts();
    /// Hands throttle, brake and steering to the car.
    void FeedDrovak();
    /// Counts the time stuck and switches the car to reverse and back.
    void Resetting();
    /// No steering, no throttle, full brake.
    void Stop();
    /// The transform of the nearest of `cars` (the first one on a tie), or none for an empty list.
    eng::Transform* GetClosestEnemy(const std::vector<Drovak_CarControllerV3*>& cars) const;

    /// The point the rays start from and the navigator sits at: the car's front axle.
    eng::Vector3 frontAxlePoint() const;

private:
    /// Stop, because there is nowhere to go.
    void hold();
    /// The child "Navigator" with its navigation agent.
    void createNavigator();
    /// The child "Detector" with its trigger sphere.
    void createDetector();
    /// Aims at the current waypoint and counts it passed when near.
    void followWaypoints();
    /// Aims at the chase target; false without one.
    bool chaseTarget();
    /// Throttle, steering and brake for this step.
    void decideThrottle(float navSteer);
    void decideSteering(float navSteer);
    void decideBrake();
    /// The contribution of one ray with these hits, or nothing when it meets no obstacle.
    std::optional<float> rayValue(const std::vector<eng::RaycastHit>& hits, int length, float nearValue) const;
    /// Drops chase targets that are gone, switched off or out of reach.
    void dropLostTargets();
    /// Whether `c` is part of this car (on it or below it).
    bool ownsCollider(const eng::Collider& c) const;
    /// Whether one of the car's solid colliders overlaps `zone` (box against box).
    bool bodyTouches(const eng::Collider& zone) const;

    // The zone whose speed is in force, so leaving some other zone does not cancel it.
    eng::Handle<Drovak_AIBrakeZone> activeZone_;
    bool holding_ = false;
    std::vector<Drovak_CarControllerV3*> targetCars_;
    std::vector<std::vector<eng::RaycastHit>> rayHits_;  // the obstacle rays' hits, one list per ray
};

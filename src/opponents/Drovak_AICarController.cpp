// The AI driver. One physics step: Navigation (where to go, throttle, steering, brake), FixedRaycasts
// (obstacle rays correct the steering), FeedDrovak (hand the result to the car), Resetting (stuck
// recovery). The navigator is a navigation agent that does not move itself: it sits on the car's front
// axle and tells which way the destination lies; the driver turns that into steering. The detector is a
// large trigger sphere on the car through which chase targets are noticed.
//
// Everything is skipped while the car's `canControl` is false, so a held or finished car keeps its
// waypoint, lap and stuck time and its controller gets no inputs from here.
#include "opponents/Drovak_AICarController.hpp"

#include <cmath>
#include <optional>

#include "opponents/Drovak_AIBrakeZone.hpp"
#include "opponents/Drovak_AIWaypointsContainer.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/nav/NavMeshAgent.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/WheelCollider.hpp"

using namespace eng;

namespace {

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

// The six obstacle rays: direction in the car's frame (level, turned from the nose about the car's up
// axis, positive angles to the right) and the contribution of a hit at distance 0; a hit at the end of the
// ray contributes nothing.
struct RayAim {
    Vector3 local;
    float nearValue;
};
RayAim ray(float degrees, float nearValue) {
    float a = degrees * Mathf::Deg2Rad;
    return {{std::sin(a), 0.0f, std::cos(a)}, nearValue};
}
const RayAim kWideRight = ray(25.0f, -0.5f), kWideLeft = ray(-25.0f, 0.5f);
const RayAim kTightRight = ray(7.0f, -1.0f), kTightLeft = ray(-7.0f, 1.0f);
const RayAim kSideRight = ray(90.0f, -1.0f), kSideLeft = ray(-90.0f, 1.0f);

}  // namespace

// Lifecycle -----------------------------------------------------------------------------------------

void Drovak_AICarController::OnEnable() { OnDrovakAISpawned.Raise(*this); }

void Drovak_AICarController::OnDestroy() { OnDrovakAIDestroyed.Raise(*this); }

void Drovak_AICarController::Start() {
    carController = GetComponent<Drovak_CarControllerV3>();
    if (carController) carController->externalController = true;
    rigid = GetComponent<Rigidbody>();
    if (!waypointsContainer) waypointsContainer = Object::FindObjectOfType<Drovak_AIWaypointsContainer>();
    createNavigator();
    createDetector();
}

void Drovak_AICarController::createNavigator() {
    GameObject& go = gameObject().scene().CreateGameObject("Navigator", &transform());
    go.transform().setLocalPosition(Vector3::zero());
    navigator = &go.AddComponent<NavMeshAgent>();
    navigator->radius = 1.0f;
    navigator->speed = 1.0f;
    navigator->angularSpeed = 100000.0f;
    navigator->acceleration = 100000.0f;
    navigator->height = 1.0f;
    navigator->avoidancePriority = 99;
    // The car moves the navigator; the agent only tells the way.
    navigator->updatePosition = false;
    navigator->updateRotation = false;
}

void Drovak_AICarController::createDetector() {
    GameObject& go = gameObject().scene().CreateGameObject("Detector", &transform());
    go.transform().setLocalPosition(Vector3::zero());
    go.layer = gameObject().layer;
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.setIsTrigger(true);
    sphere.setRadius(detectorRadius);
    detector = &go;
}

// Frame upkeep --------------------------------------------------------------------------------------

Vector3 Drovak_AICarController::frontAxlePoint() const {
    float axle = 0.0f;
    if (carController && carController->FrontLeftWheelCollider)
        axle = carController->FrontLeftWheelCollider->transform().localPosition().z;
    return transform().position() + transform().forward() * axle;
}

void Drovak_AICarController::Update() {
    if (!carController || !carController->canControl) return;
    if (navigator) navigator->transform().setPosition(frontAxlePoint());
    dropLostTargets();
    // The list is kept between frames so choosing the target allocates nothing.
    targetCars_.clear();
    for (auto& h : targetsInZone) targetCars_.push_back(h.get());
    targetChase = GetClosestEnemy(targetCars_);
}

void Drovak_AICarController::dropLostTargets() {
    float keep = 1.25f * detectorRadius;
    Vector3 here = transform().position();
    std::erase_if(targetsInZone, [&](const Handle<Drovak_CarControllerV3>& h) {
        Drovak_CarControllerV3* car = h.get();
        if (!car || car->gameObject().destroyed() || !car->gameObject().activeInHierarchy()) return true;
        return (car->transform().position() - here).sqrMagnitude() > keep * keep;
    });
}

Transform* Drovak_AICarController::GetClosestEnemy(const std::vector<Drovak_CarControllerV3*>& cars) const {
    Transform* best = nullptr;
    float bestSq = Mathf::Infinity;
    Vector3 here = transform().position();
    for (Drovak_CarControllerV3* car : cars) {
        if (!car) continue;
        float d = (car->transform().position() - here).sqrMagnitude();
        if (d < bestSq) {  // strictly nearer: the first one wins a tie
            bestSq = d;
            best = &car->transform();
        }
    }
    return best;
}

// Physics step --------------------------------------------------------------------------------------

void Drovak_AICarController::FixedUpdate() {
    if (!carController || !carController->canControl) return;
    Navigation();
    FixedRaycasts();
    FeedDrovak();
    Resetting();
}

void Drovak_AICarController::Stop() {
    steerInput = 0.0f;
    gasInput = 0.0f;
    brakeInput = 1.0f;
}

void Drovak_AICarController::hold() {
    Stop();
    holding_ = true;
}

void Drovak_AICarController::Navigation() {
    if (!carController) return;
    float navSteer = 0.0f;
    if (navigator) {
        Vector3 local = transform().InverseTransformDirection(navigator->desiredVelocity());
        navSteer = Mathf::Clamp(finiteOr0(local.x * 1.5f), -1.0f, 1.0f);
    }
    if (_AIType == AIType::ChaseTarget) {
        if (!chaseTarget()) return hold();
    } else {
        if (!waypointsContainer) {
            Debug::LogError("Waypoints Container Couldn't Found!");
            return hold();
        }
        if (waypointsContainer->waypoints.empty()) {
            Debug::LogError("Waypoints Container Doesn't Have Any Waypoints!");
            return hold();
        }
        followWaypoints();
    }
    holding_ = false;
    decideThrottle(navSteer);
    decideSteering(navSteer);
    decideBrake();
}

bool Drovak_AICarController::chaseTarget() {
    Transform* target = targetChase.get();
    if (!target) return false;
    // Off the area the agent refuses a destination by itself; asking it first would look the ground up twice.
    if (navigator) navigator->SetDestination(target->position());
    return true;
}

void Drovak_AICarController::followWaypoints() {
    const auto& points = waypointsContainer->waypoints;
    int count = int(points.size());
    // A designer may shorten the loop while a car is on it; start its new lap from the first point.
    if (currentWaypoint < 0 || currentWaypoint >= count) currentWaypoint = 0;
    Transform* waypoint = points[std::size_t(currentWaypoint)];
    if (!waypoint) return;
    Vector3 at = waypoint->position();
    Vector3 level{at.x, transform().position().y, at.z};
    Vector3 localTarget = transform().InverseTransformPoint(level);
    if (navigator) navigator->SetDestination(at);  // refused off the area
    if (localTarget.magnitude() < float(nextWaypointPassRadius)) {
        ++currentWaypoint;
        ++totalWaypointPassed;
        if (currentWaypoint >= count) {
            currentWaypoint = 0;
            ++lap;
        }
    }
}

void Drovak_AICarController::decideThrottle(float navSteer) {
    float speed = carController->speed;
    bool shifting = carController->changingGear;
    if (inBrakeZone) {
        // A zone with no speed at all asks for a stop.
        float t = maximumSpeedInBrakeZone > 0.0f ? speed / maximumSpeedInBrakeZone : 1.0f;
        gasInput = shifting ? 0.0f : Mathf::Lerp(1.0f, 0.0f, t);
    } else if (speed < 10.0f) {
        gasInput = shifting ? 0.0f : 1.0f;
    } else {
        float g = 1.0f + std::fabs(rayInput) / 10.0f - std::fabs(navSteer) / 10.0f;
        gasInput = shifting ? 0.0f : Mathf::Clamp(g, 0.75f, 1.0f);
    }
}

void Drovak_AICarController::decideSteering(float navSteer) {
    float s = ignoreWaypointNow ? rayInput : navSteer + rayInput;
    steerInput = Mathf::Clamp(s, -1.0f, 1.0f) * float(carController->direction);
}

void Drovak_AICarController::decideBrake() {
    float speed = carController->speed;
    if (!inBrakeZone) {
        brakeInput = speed < 25.0f ? 0.0f : Mathf::Lerp(0.0f, 0.25f, std::fabs(steerInput));
    } else if (maximumSpeedInBrakeZone > 0.0f) {
        brakeInput = Mathf::Lerp(0.0f, 1.0f, (speed - maximumSpeedInBrakeZone) / maximumSpeedInBrakeZone);
    } else {
        brakeInput = 1.0f;
    }
}

bool Drovak_AICarController::ownsCollider(const Collider& c) const {
    // Anything on this car or below it: its body, its wheels, whatever is mounted on it.
    return &c.transform() == &transform() || c.transform().IsChildOf(transform());
}

std::optional<float> Drovak_AICarController::rayValue(const std::vector<RaycastHit>& hits, int length,
                                                      float nearValue) const {
    for (const RaycastHit& hit : hits) {
        if (!hit.collider || hit.collider->isTrigger() || ownsCollider(*hit.collider)) continue;
        return Mathf::Lerp(nearValue, 0.0f, hit.distance / float(length));
    }
    return std::nullopt;
}

void Drovak_AICarController::FixedRaycasts() {
    const struct {
        RayAim aim;
        int length;
    } rays[] = {{kWideRight, wideRayLength},   {kWideLeft, wideRayLength}, {kTightRight, tightRayLength},
                {kTightLeft, tightRayLength}, {kSideRight, sideRayLength}, {kSideLeft, sideRayLength}};
    constexpr std::size_t count = std::size(rays);
    Quaternion turn = transform().rotation();
    Vector3 directions[count];
    float lengths[count];
    for (std::size_t i = 0; i < count; ++i) {
        directions[i] = turn * rays[i].aim.local;
        lengths[i] = float(rays[i].length);  // a ray of no length meets nothing
    }
    // Every hit, nearest first: the rays start inside the car's own box, and an obstacle behind one of the
    // car's own parts must still count. The physics leaves out the car's own body at once; all six rays
    // share one look-up of what lies around the car's front. The hit lists are kept from step to step, so
    // the rays allocate nothing.
    Physics::RaycastFan(frontAxlePoint(), directions, lengths, rayHits_, obstacleLayers,
                        QueryTriggerInteraction::Ignore, rigid);
    float sum = 0.0f;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (rayHits_[i].empty()) continue;  // the common case: nothing in the way
        // A hit counts even where it contributes nothing (at the very end of the ray).
        if (auto v = rayValue(rayHits_[i], rays[i].length, rays[i].aim.nearValue)) {
            sum += *v;
            any = true;
        }
    }
    raycasting = any;
    rayInput = any ? sum : 0.0f;
    ignoreWaypointNow = any && std::fabs(rayInput) > 0.5f;
}

void Drovak_AICarController::FeedDrovak() {
    if (!carController) return;
    Drovak_CarControllerV3& car = *carController;
    float dt = Time::fixedDeltaTime();
    if (car.direction == 1) {
        float factor = 1.0f;
        if (limitSpeed)
            factor = maximumSpeed > 0.0f ? Mathf::Clamp01(Mathf::Lerp(10.0f, 0.0f, car.speed / maximumSpeed)) : 0.0f;
        car.gasInput = finiteOr0(gasInput * factor);
    } else {
        car.gasInput = 0.0f;
    }
    if (smoothedSteer)
        car.steerInput = finiteOr0(Mathf::Lerp(car.steerInput, steerInput, 20.0f * dt));
    else
        car.steerInput = finiteOr0(steerInput);
    car.brakeInput = finiteOr0(car.direction == 1 ? brakeInput : gasInput);
}

void Drovak_AICarController::Resetting() {
    if (!carController) return;
    Drovak_CarControllerV3& car = *carController;
    // A car held on purpose (nowhere to go) is not stuck. Backing it out would also let its brake go, since
    // in reverse the brake pedal is the throttle.
    if (holding_) {
        car.direction = 1;
        resetTime = 0.0f;
        return;
    }
    float forward = rigid ? transform().InverseTransformDirection(rigid->velocity()).z : 0.0f;
    if (car.speed <= 5.0f && forward < 1.0f) resetTime += Time::fixedDeltaTime();
    if (resetTime >= 2.0f) car.direction = -1;
    if (resetTime >= 4.0f || car.speed >= 25.0f) {
        car.direction = 1;
        resetTime = 0.0f;
    }
}

// Triggers ------------------------------------------------------------------------------------------

bool Drovak_AICarController::bodyTouches(const Collider& zone) const {
    Bounds z = zone.bounds();
    Vector3 zlo = z.min(), zhi = z.max();
    for (const Collider* c : GetComponentsInChildren<Collider>()) {
        if (c->isTrigger() || c->kind() == Collider::Kind::Wheel) continue;
        Bounds b = c->bounds();
        Vector3 lo = b.min(), hi = b.max();
        if (lo.x <= zhi.x && hi.x >= zlo.x && lo.y <= zhi.y && hi.y >= zlo.y && lo.z <= zhi.z && hi.z >= zlo.z)
            return true;
    }
    return false;
}

void Drovak_AICarController::OnTriggerEnter(Collider& other) {
    // The detector sphere hears about a brake zone long before the car reaches it; only the car's own body
    // entering counts. (Its exit needs no such test: the sphere holds the body, so whichever of the two
    // leaves, the car is out of that zone.)
    if (auto* zone = other.GetComponent<Drovak_AIBrakeZone>(); zone && bodyTouches(other)) {
        inBrakeZone = true;
        maximumSpeedInBrakeZone = zone->targetSpeed;
        activeZone_ = zone;
    }
    // A car counts when its body enters the sphere, not when two detector spheres meet.
    if (other.isTrigger() || !other.attachedRigidbody()) return;
    auto* car = other.GetComponentInParent<Drovak_CarControllerV3>();
    if (!car || car == carController || !car->CompareTag(targetTag)) return;
    for (auto& h : targetsInZone)
        if (h.get() == car) return;
    targetsInZone.emplace_back(car);
}

void Drovak_AICarController::OnTriggerExit(Collider& other) {
    auto* zone = other.GetComponent<Drovak_AIBrakeZone>();
    if (!zone) return;
    // Leaving a zone other than the one in force (zones may overlap) keeps the one in force.
    if (activeZone_ && activeZone_.get() != zone) return;
    inBrakeZone = false;
    maximumSpeedInBrakeZone = 0.0f;
    activeZone_.reset();
}

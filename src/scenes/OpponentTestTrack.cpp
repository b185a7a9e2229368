// The test loop. Waypoints sit on a decagon of radius 92 m (sides of 57 m, turns of 36°), one corner
// pushed out to make the tight turn (85°, with 11° turns either side of it). The road is every point
// within `halfWidth` of the waypoint polyline. The start straight runs from the last waypoint to the first; the
// grid stands on it and the wall stands at its outer (left) edge behind the grid, so the car parked
// against the wall backs out after the others have left.
#include "scenes/OpponentTestTrack.hpp"

#include <cmath>
#include <string>

#include "opponents/CarTuning.hpp"
#include "opponents/Drovak_AIBrakeZone.hpp"
#include "opponents/Drovak_AIBrakeZonesContainer.hpp"
#include "opponents/Drovak_AICarController.hpp"
#include "opponents/Drovak_AIWaypointsContainer.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Engine.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/nav/NavArea.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "scenes/CarFactory.hpp"

using namespace eng;

namespace {

constexpr float kRadius = 92.0f;
constexpr float kTightCornerPush = 1.35f;
constexpr int kCorners = 10;
constexpr float kBrakeZoneLength = 60.0f;
constexpr float kBrakeZoneSpeed = 40.0f;  // km/h
constexpr float kWallAlong = 8.0f;    // down the start straight
constexpr float kWallOffset = 8.0f;   // to the left of the centre line
constexpr Vector3 kWallSize{4.0f, 1.5f, 0.5f};  // along the road, height, thickness

Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

float distanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = flat(b - a), ap = flat(p - a);
    float t = Mathf::Clamp01(Vector3::Dot(ap, ab) / ab.sqrMagnitude());
    return (ap - ab * t).magnitude();
}

// The road's right-hand direction along a / b.
Vector3 rightOf(Vector3 a, Vector3 b) {
    Vector3 d = flat(b - a).normalized();
    return {d.z, 0.0f, -d.x};
}


void addGround(Scene& scene) {
    constexpr float kSize = 600.0f;
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.tag = "ground";
    ground.layer = OpponentTestTrack::groundLayer;
    ground.transform().setPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().setSize({kSize, 1.0f, kSize});
    // All of the flat ground is walkable, as a baked navigation area would be: a car that runs wide keeps
    // being steered back to its waypoint.
    ground.AddComponent<NavArea>().AddRectangle({-kSize * 0.5f, -kSize * 0.5f}, {kSize * 0.5f, kSize * 0.5f});
}

void addWaypoints(Scene& scene, const std::vector<Vector3>& points) {
    GameObject& go = scene.CreateGameObject("Waypoints");
    auto& container = go.AddComponent<Drovak_AIWaypointsContainer>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        GameObject& wp = scene.CreateGameObject("Waypoint " + std::to_string(i), &go.transform());
        wp.transform().setPosition(points[i]);
        container.waypoints.push_back(&wp.transform());
    }
}

void addBrakeZone(Scene& scene, const std::vector<Vector3>& points) {
    GameObject& group = scene.CreateGameObject("BrakeZones");
    auto& container = group.AddComponent<Drovak_AIBrakeZonesContainer>();
    Vector3 before = points[OpponentTestTrack::tightTurn - 1], corner = points[OpponentTestTrack::tightTurn];
    Vector3 along = flat(corner - before).normalized();
    GameObject& zone = scene.CreateGameObject("BrakeZone", &group.transform());
    zone.transform().setPosition(corner - along * (kBrakeZoneLength * 0.5f) + Vector3{0.0f, 1.5f, 0.0f});
    zone.transform().setRotation(Quaternion::LookRotation(along));
    auto& box = zone.AddComponent<BoxCollider>();
    box.setIsTrigger(true);
    box.setSize({2.0f * OpponentTestTrack::halfWidth + 4.0f, 3.0f, kBrakeZoneLength});
    auto& brake = zone.AddComponent<Drovak_AIBrakeZone>();
    brake.targetSpeed = kBrakeZoneSpeed;
    container.brakeZones.push_back(&brake);
}

void addWall(Scene& scene) {
    std::vector<Vector3> p = OpponentTestTrack::centreline();
    GameObject& wall = scene.CreateGameObject("Wall");
    Vector3 at = OpponentTestTrack::onStartStraight(kWallAlong, -kWallOffset);
    wall.transform().setPosition(at + Vector3{0.0f, kWallSize.y * 0.5f, 0.0f});
    wall.transform().setRotation(Quaternion::LookRotation(flat(p.front() - p.back())));
    wall.AddComponent<BoxCollider>().setSize({kWallSize.z, kWallSize.y, kWallSize.x});
}

void addCars(Scene& scene) {
    CarTuning tuning = CarTuning::Load("rally-hatch");
    GameObject& group = scene.CreateGameObject("Opponents");
    for (int i = 0; i < OpponentTestTrack::carCount; ++i) {
        GameObject& go = scene.CreateGameObject("Opponent " + std::to_string(i + 1), &group.transform());
        OpponentTestTrack::Slot slot = OpponentTestTrack::startSlot(i);
        OpponentTestTrack::dressCar(go, tuning, slot, OpponentTestTrack::SpeedLimit(i), "Enemy");
    }
}

}  // namespace

std::vector<Vector3> OpponentTestTrack::centreline() {
    std::vector<Vector3> points;
    for (int i = 0; i < kCorners; ++i) {
        float angle = float(i) * 360.0f / float(kCorners) * Mathf::Deg2Rad;
        float r = i == tightTurn ? kRadius * kTightCornerPush : kRadius;
        points.push_back({r * std::sin(angle), 0.0f, r * std::cos(angle)});
    }
    return points;
}

float OpponentTestTrack::distanceFromCentreline(Vector3 p) {
    std::vector<Vector3> points = centreline();
    float best = Mathf::Infinity;
    for (std::size_t i = 0; i < points.size(); ++i)
        best = std::min(best, distanceToSegment(p, points[i], points[(i + 1) % points.size()]));
    return best;
}

Vector3 OpponentTestTrack::onStartStraight(float along, float right) {
    std::vector<Vector3> p = centreline();
    Vector3 a = p.back(), b = p.front();
    return a + flat(b - a).normalized() * along + rightOf(a, b) * right;
}

OpponentTestTrack::Slot OpponentTestTrack::startSlot(int index) {
    std::vector<Vector3> p = centreline();
    Quaternion ahead = Quaternion::LookRotation(flat(p.front() - p.back()));
    switch (index) {
        case 0: return {onStartStraight(42.0f, 0.0f), ahead};
        case 1: return {onStartStraight(28.0f, 0.0f), ahead};
        case 2: return {onStartStraight(14.0f, 0.0f), ahead};
        default: {
            // Facing the wall (to the left of the road), the nose a hand's breadth from it.
            CarTuning t = CarTuning::Load("rally-hatch");
            float nose = t.bodyCenter.z + t.bodySize.z * 0.5f;
            float gap = kWallOffset - kWallSize.z * 0.5f - nose - 0.05f;
            return {onStartStraight(kWallAlong, -gap), ahead * Quaternion::Euler(0.0f, -90.0f, 0.0f)};
        }
    }
}

Drovak_AICarController& OpponentTestTrack::dressCar(GameObject& go, const CarTuning& tuning, Slot slot,
                                                     float speedLimit, std::string tag) {
    go.transform().SetPositionAndRotation(slot.position + Vector3::up() * tuning.RideHeight(), slot.rotation);
    CarFactory::Options options;
    options.tag = std::move(tag);
    CarFactory::build(go, tuning, options);
    auto& driver = *go.GetComponent<Drovak_AICarController>();
    driver.nextWaypointPassRadius = passRadius;
    driver.limitSpeed = true;
    driver.maximumSpeed = speedLimit;
    // The road is under every ray that dips with the car; only what stands on it is an obstacle.
    driver.obstacleLayers = ~(1 << groundLayer);
    return driver;
}

float OpponentTestTrack::SpeedLimit(int index) { return 112.0f - 4.0f * float(index); }

void OpponentTestTrack::buildTrack(Scene& scene) {
    std::vector<Vector3> points = centreline();
    addGround(scene);
    addWaypoints(scene, points);
    addBrakeZone(scene, points);
    addWall(scene);
}

void OpponentTestTrack::build(Scene& scene) {
    buildTrack(scene);
    addCars(scene);
}

void OpponentTestTrack::registerIn(Engine& engine) { engine.registerScene(name, &OpponentTestTrack::build); }

// A car is one body: the collision box on the car's own object, the wheels on four child objects placed
// at the wheel mounts (the wheel centre at full compression). The car's origin sits `RideHeight()` above
// the road when the springs rest at their target position: put it there and it settles without a drop.
#include "scenes/CarFactory.hpp"

#include "opponents/CarTuning.hpp"
#include "opponents/Drovak_AICarController.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Scene.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"

using namespace eng;

namespace {

WheelCollider& addWheel(GameObject& car, const char* name, const CarTuning& t, float x, float z) {
    GameObject& go = car.scene().CreateGameObject(name, &car.transform());
    go.layer = car.layer;
    go.transform().setLocalPosition({x, t.wheelHeight, z});
    auto& w = go.AddComponent<WheelCollider>();
    w.radius = t.wheelRadius;
    w.mass = t.wheelMass;
    w.suspensionDistance = t.suspensionDistance;
    w.suspensionSpring = {t.spring, t.damper, t.targetPosition};
    w.forwardFriction = t.forwardFriction;
    w.sidewaysFriction = t.sidewaysFriction;
    return w;
}

}  // namespace

Drovak_CarControllerV3& CarFactory::build(GameObject& root, const CarTuning& t, const Options& options) {
    root.tag = options.tag;
    auto& body = root.AddComponent<Rigidbody>();
    body.setMass(t.mass);
    body.setCenterOfMass(t.centerOfMass);
    body.drag = 0.02f;
    body.angularDrag = 0.5f;
    auto& box = root.AddComponent<BoxCollider>();
    box.setCenter(t.bodyCenter);
    box.setSize(t.bodySize);

    auto& car = root.AddComponent<Drovak_CarControllerV3>();
    car.tuning = t;
    car.FrontLeftWheelCollider = &addWheel(root, "FrontLeftWheel", t, -t.halfTrack, t.frontAxle);
    car.FrontRightWheelCollider = &addWheel(root, "FrontRightWheel", t, t.halfTrack, t.frontAxle);
    car.RearLeftWheelCollider = &addWheel(root, "RearLeftWheel", t, -t.halfTrack, t.rearAxle);
    car.RearRightWheelCollider = &addWheel(root, "RearRightWheel", t, t.halfTrack, t.rearAxle);
    if (options.withDriver) root.AddComponent<Drovak_AICarController>();
    if (!options.model.empty()) {
        root.AddComponent<MeshFilter>().model = options.model;
        root.AddComponent<MeshRenderer>();
    }
    return car;
}

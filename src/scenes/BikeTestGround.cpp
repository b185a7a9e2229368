/*
 * Assembles a bike test scene in code from the lane constants in the header. The two-argument
 * `build` lays the scenery first, then the bike, the skid mark object and last the camera with its
 * HUD. The camera step reads the bike parts out of `Made`, so it has to follow the bike. `Made`
 * gathers pointers to what the scene holds and goes back to the caller.
 */
#include "scenes/BikeTestGround.hpp"

#include <string>
#include <vector>

#include "bike/BikeCamera.hpp"
#include "bike/BikeControl.hpp"
#include "bike/Skidmarks.hpp"
#include "platform/core/Engine.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace eng;

namespace {
// `center` is the middle of the box, so one that stands on the ground needs a y of half its
// height. It adds a collider but no model.
GameObject& block(Scene& scene, const std::string& name, const std::string& tag, Vector3 center, Vector3 size) {
    GameObject& o = scene.CreateGameObject(name);
    o.tag = tag;
    o.transform().setPosition(center);
    o.AddComponent<BoxCollider>().setSize(size);
    return o;
}

// A wedge rising along +Z from the ground to `height`, with a vertical back face.
GameObject& wedge(Scene& scene, const std::string& name, const std::string& tag, float lane, float z0, float length,
                  float width, float height) {
    GameObject& o = scene.CreateGameObject(name);
    o.tag = tag;
    // Only x goes into the object's position; the vertices carry the z values, so `z0` reads
    // directly as a place along the lane.
    o.transform().setPosition({lane, 0.0f, 0.0f});
    float w = width * 0.5f, z1 = z0 + length;
    std::vector<Vector3> v{{-w, 0, z0}, {w, 0, z0}, {-w, 0, z1}, {w, 0, z1}, {-w, height, z1}, {w, height, z1}};
    // Two triangles each for the slope and the back, one for each side, and none underneath. Every
    // triangle is wound so that its normal points out of the wedge; keep that order when editing.
    std::vector<int> t{0, 4, 5, 0, 5, 1, 2, 3, 5, 2, 5, 4, 0, 2, 4, 1, 5, 3};
    o.AddComponent<MeshCollider>().setMesh(std::move(v), std::move(t));
    return o;
}

template <class W> W& widget(Scene& scene, Transform& canvas, const std::string& name) {
    return scene.CreateGameObject(name, &canvas).AddComponent<W>();
}
}  // namespace

Vector3 BikeTestGround::slalomGate(int i) {
    // Even gates sit at the higher x: gate 0 is at x = -57.5, z = 150 and gate 1 at x = -62.5, z =
    // 195.
    float side = (i % 2 == 0) ? kSlalomOffset : -kSlalomOffset;
    return {kSlalomLane + side, 0.0f, kSlalomFirstGate + kSlalomGateGap * float(i)};
}

void BikeTestGround::build(Scene& scene) { build(scene, Options{}); }

void BikeTestGround::registerIn(Engine& engine) {
    engine.registerScene(name, [](Scene& s) { build(s); });
}

BikeTestGround::Made BikeTestGround::build(Scene& scene, const Options& options) {
    Made made;
    buildGround(scene);
    GameObject& bike = scene.CreateGameObject("Player");
    bike.transform().setPosition({kStreetLane, kRideHeight, 0.0f});
    BikeBuildOptions look = options.bike;
    // Fills in a rider only when the caller named none; `look` is a copy because `options` is
    // const.
    if (look.riderModel.empty()) look.riderModel = "rider01";
    made.bike = BikeFactory::build(bike, options.bikeNumber, look);

    // Created without a parent, so the bike's movement does not carry it along.
    GameObject& marks = scene.CreateGameObject("Skidmarks");
    marks.AddComponent<MeshFilter>();
    marks.AddComponent<MeshRenderer>().material = "skidmarks";
    made.skidmarks = &marks.AddComponent<Skidmarks>();
    buildCamera(scene, made);
    return made;
}

void BikeTestGround::buildGround(Scene& scene) {
    // The extra 400 m is split into 200 m before z = 0 and 200 m past the street's end, so the
    // ground runs from -200 to 3200.
    const float length = kStreetLength + 400.0f;
    // The ground is a flat pair of triangles: rays against one huge box come back a few centimetres off.
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.tag = "street";
    const float x = 300.0f, z0 = -200.0f, z1 = z0 + length;
    ground.AddComponent<MeshCollider>().setMesh({{-x, 0, z0}, {x, 0, z0}, {-x, 0, z1}, {x, 0, z1}}, {0, 2, 1, 1, 2, 3});
    // The slope climbs onto a plateau.
    wedge(scene, "Slope", "mud", kSlopeLane, kSlopeStart, kSlopeLength, 12.0f, kSlopeHeight);
    // Starts where the wedge ends, at z = 100, with its top at the same 10 m, so the two meet
    // without a step.
    block(scene, "Plateau", "mud", {kSlopeLane, kSlopeHeight * 0.5f, kSlopeStart + kSlopeLength + 50.0f},
          {12.0f, kSlopeHeight, 100.0f});
    wedge(scene, "Ramp", "street", kRampLane, kRampStart, kRampLength, 6.0f, kRampHeight);
    // The box is 1 m thick, so the half metre added to z puts its near face exactly at `kWallZ`.
    block(scene, "Wall", "Untagged", {kWallLane, 2.0f, kWallZ + 0.5f}, {30.0f, 4.0f, 1.0f});
    // A parked van: traffic is a moving body in the race, so this is one too (held still), since a rider's
    // trigger meets bodies, not static scenery.
    GameObject& car = block(scene, "TrafficCar", "Traffic", {kTrafficLane, 1.3f, kTrafficZ + 2.5f}, {2.2f, 2.6f, 5.0f});
    car.AddComponent<Rigidbody>().setIsKinematic(true);
    GameObject& van = scene.CreateGameObject("Van", &car.transform());
    // The parent's origin is the middle of a box 2.6 m high; going down 1.3 m brings the model's
    // origin to the ground.
    van.transform().setLocalPosition({0.0f, -1.3f, 0.0f});
    BikeFactory::dress(van, "van");
    for (int i = 0; i < kSlalomGates; ++i) {
        Vector3 c = slalomGate(i);
        // Names count from 1 while `slalomGate` counts from 0, so "Gate1" is `slalomGate(0)`.
        GameObject& gate = scene.CreateGameObject("Gate" + std::to_string(i + 1));
        gate.transform().setPosition(c);
        for (float side : {-1.0f, 1.0f})
            scene.CreateGameObject(side < 0 ? "PoleLeft" : "PoleRight", &gate.transform())
                .transform()
                .setLocalPosition({side * kSlalomGateWidth * 0.5f, 0.0f, 0.0f});
        for (Transform* pole : gate.transform().children()) BikeFactory::dress(pole->gameObject(), "checkpoint-flag");
    }
}

void BikeTestGround::buildCamera(Scene& scene, Made& made) {
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({kStreetLane, kRideHeight + 2.0f, -5.0f});
    cam.AddComponent<Camera>();
    BikeCamera& bc = cam.AddComponent<BikeCamera>();
    bc.target = &made.bike.bike->transform();
    bc.lineOfSightMask = 1;  // the scenery's layer: walls pull the camera in, the bike and rider never do

    Transform& canvas = scene.CreateGameObject("BikeCanvas").transform();
    made.speedText = &widget<Text>(scene, canvas, "Speed");
    made.gearText = &widget<Text>(scene, canvas, "Gear");
    made.needle = &widget<Image>(scene, canvas, "TachometerNeedle");
    made.boostBar = &widget<Image>(scene, canvas, "BoostBar");
    // The values are matched by position, not in the order of creation above. Swapping the two
    // images or the two texts would still compile.
    bc.BikeUI = {made.needle, made.boostBar, made.speedText, made.gearText};
    made.camera = &bc;
}

/*
 * Assembles a bike as a tree of game objects under a given root. `buildBody` has to run first: it
 * adds the `BikeControl` and creates the main body and handlebar, which the later steps reach
 * through `parts.control` without a null check. Wheels, effects and views follow, then police
 * lights and rider if asked for, and the models are hung last on the objects that now exist.
 * `BikeParts` travels through the steps and collects plain pointers to what they made.
 */
#include "scenes/BikeFactory.hpp"

#include <cstdio>
#include <memory>

#include "bike/BikeAnimation.hpp"
#include "bike/BikeControl.hpp"
#include "bike/BikeTuning.hpp"
#include "bike/PoliceLights.hpp"
#include "platform/core/Engine.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/Light.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/media/ParticleSystem.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "scenes/BikeLayout.hpp"

using namespace eng;

namespace {
// The new object copies its parent's layer at this moment, so a layer must be set before children
// are added; a later change does not reach them.
GameObject& child(GameObject& parent, const std::string& name, Vector3 local) {
    GameObject& o = parent.scene().CreateGameObject(name, &parent.transform());
    o.layer = parent.layer;
    o.transform().setLocalPosition(local);
    return o;
}

// Reflects across the bike's middle plane: (0.3, 1, 2) becomes (-0.3, 1, 2).
Vector3 mirrored(Vector3 v) { return {-v.x, v.y, v.z}; }

std::shared_ptr<AudioClip> clip(const std::string& name, float length = 1.0f) {
    return std::make_shared<AudioClip>(AudioClip{name, length});
}

// A looping sound starts with the bike but at volume 0, silent until its volume is raised; a
// single sound waits at full volume to be played. Callers that need another mix change the result
// afterwards.
AudioSource& sound(GameObject& bike, const std::string& name, bool loop) {
    AudioSource& s = child(bike, name, {}).AddComponent<AudioSource>();
    s.clip = clip(name);
    s.loop = loop;
    s.playOnAwake = loop;
    s.volume = loop ? 0.0f : 1.0f;
    return s;
}

// The dust a wheel throws: off until the wheel first rolls on something dusty.
Prefab dustPrefab() {
    // The function runs on the root it is handed, so making the prefab adds nothing to the bike
    // yet.
    return Prefab{"BrakeParticle", [](GameObject& root) {
                      auto& ps = root.AddComponent<ParticleSystem>();
                      ps.emissionEnabled = false;
                      ps.emissionRate = 40.0f;
                  }};
}
}  // namespace

BikeParts BikeFactory::build(GameObject& root, int bikeNumber, const BikeBuildOptions& options) {
    BikeBuildOptions o = options;
    // An empty model is replaced by the numbered one here, so this overload dresses the bike
    // whatever the options say; the other overload leaves it without a model.
    if (o.model.empty()) o.model = modelName(bikeNumber);
    // Both loads finish before the build begins, so a data error leaves `root` untouched.
    return build(root, BikeTuning::load(bikeNumber), BikeLayout::load(), o);
}

std::string BikeFactory::modelName(int bikeNumber) {
    char name[16];
    // Pads to two digits: 3 gives "bike03" and 10 gives "bike10". The buffer holds the longest int
    // too: 4 letters, 11 characters and the end mark make 16.
    std::snprintf(name, sizeof name, "bike%02d", bikeNumber);
    return name;
}

// Adds both components without looking for existing ones, so call it once for a part.
void BikeFactory::dress(GameObject& part, const std::string& model) {
    part.AddComponent<MeshFilter>().model = model;
    part.AddComponent<MeshRenderer>();
}

BikeParts BikeFactory::build(GameObject& root, const BikeTuning& tuning, const BikeLayout& layout,
                             const BikeBuildOptions& options) {
    // Everything is wired before any of it is created, as a saved bike would be.
    Scene& scene = root.scene();
    scene.beginBuild();
    BikeParts parts;
    parts.bike = &root;
    root.tag = "Player";
    // Must come before the build steps, because `child` hands this layer down the tree.
    root.layer = layout.bikeLayer;
    buildBody(parts, tuning, layout);
    buildWheels(parts, layout);
    buildEffects(parts, layout);
    buildViews(parts, layout);
    if (options.policeLights) buildPoliceLights(parts, layout);
    if (options.withRider) buildRider(parts, layout);
    if (!options.model.empty()) dressBike(parts, options.model);
    // `parts.rider` is null when the options leave the rider out; a rider model then has no
    // effect.
    if (parts.rider && !options.riderModel.empty()) dressRider(*parts.rider->animator, parts.rider->gameObject(), options.riderModel);
    // Set before `endBuild`, so the control has its mode and state when the build completes.
    parts.control->activeControl = options.activeControl;
    parts.control->controlMode = options.controlMode;
    scene.endBuild();
    return parts;
}

void BikeFactory::buildBody(BikeParts& parts, const BikeTuning& tuning, const BikeLayout& layout) {
    GameObject& bike = *parts.bike;
    Rigidbody& body = bike.AddComponent<Rigidbody>();
    body.setMass(tuning.mass);
    body.drag = tuning.drag;
    // Checks the path between physics steps, so a fast bike is less likely to pass through
    // something thin.
    body.collisionDetectionMode = CollisionDetectionMode::Continuous;
    parts.body = &body;
    auto& box = bike.AddComponent<BoxCollider>();
    box.setCenter(layout.body.center);
    box.setSize(layout.body.size);

    BikeControl& c = bike.AddComponent<BikeControl>();
    parts.control = &c;
    // Replaces the whole setting, so the surfaces, `MainBody` and `bikeSteer` must be filled in
    // after this line.
    c.bikeSetting = tuning.setting;
    c.bikeWheels.setting = tuning.wheels;
    for (const BikeLayout::Surface& s : layout.surfaces)
        c.bikeSetting.hitGround.push_back({s.tag, s.dust, clip(s.brakeSound), clip(s.groundSound), s.color});
    // Wheels, rider and lights hang on this object and not on the root, which carries the rigid
    // body and the box. Turning it moves them while the collision box keeps still.
    GameObject& mainBody = child(bike, "MainBody", {});
    c.bikeSetting.MainBody = &mainBody.transform();
    GameObject& bar = child(mainBody, "Handlebar", layout.handlebar);
    c.bikeSetting.bikeSteer = &bar.transform();
}

void BikeFactory::buildWheels(BikeParts& parts, const BikeLayout& layout) {
    BikeControl& c = *parts.control;
    GameObject& mainBody = c.bikeSetting.MainBody->gameObject();
    // The last two parameters are references to pointers in the control's wheel record, filled in
    // once the objects exist.
    auto wheel = [&](const std::string& name, Vector3 at, Transform*& wheelOut, Transform*& axleOut) {
        GameObject& axle = child(mainBody, "Axle" + name, at);
        // The wheel sits at the axle's origin, so it spins about its own centre while the axle
        // sets its place.
        GameObject& w = child(axle, "Wheel" + name, {});
        // The visible wheel only touches the world once the bike has fallen over. Its collider sits on the
        // axle, which stands still then, rather than on the spinning wheel.
        auto& rim = axle.AddComponent<SphereCollider>();
        // The radius comes from the tuning that `buildBody` copied in, and is read only here;
        // changing the setting later does not resize the collider.
        rim.setRadius(c.bikeWheels.setting.Radius);
        rim.setEnabled(false);
        wheelOut = &w.transform();
        axleOut = &axle.transform();
    };
    ConnectWheel& cw = c.bikeWheels.wheels;
    wheel("Front", layout.wheelFront, cw.wheelFront, cw.AxleFront);
    wheel("Back", layout.wheelBack, cw.wheelBack, cw.AxleBack);
}

void BikeFactory::buildEffects(BikeParts& parts, const BikeLayout& layout) {
    GameObject& bike = *parts.bike;
    BikeControl& c = *parts.control;
    GameObject& mainBody = c.bikeSetting.MainBody->gameObject();
    Light& brakeLight = child(mainBody, "BrakeLight", layout.brakeLight).AddComponent<Light>();
    brakeLight.color = Color::red();
    // Dark through its intensity while the component stays as added; the police lamps are switched
    // off as components instead.
    brakeLight.intensity = 0.0f;
    c.bikeLights.brakeLights.push_back(&brakeLight);

    auto flame = [&](const std::string& name, Vector3 at) {
        auto& ps = child(mainBody, name, at).AddComponent<ParticleSystem>();
        // At rate 0 the flame emits nothing until the rate is raised.
        ps.emissionRate = 0.0f;
        return &ps;
    };
    c.bikeParticles.shiftParticle1 = flame("BoostFlameRight", layout.exhaust);
    c.bikeParticles.shiftParticle2 = flame("BoostFlameLeft", mirrored(layout.exhaust));
    c.bikeParticles.brakeParticlePrefab = dustPrefab();

    BikeSounds& s = c.bikeSounds;
    s.IdleEngine = &sound(bike, "IdleEngine", true);
    s.LowEngine = &sound(bike, "LowEngine", true);
    s.HighEngine = &sound(bike, "HighEngine", true);
    s.lowCrash = &sound(bike, "lowCrash", false);
    s.nitro = &sound(bike, "nitro", true);
    // Nitro loops, yet must not start with the bike, so this undoes what `sound` set for a loop.
    // Its volume stays at 0.
    s.nitro->playOnAwake = false;
    s.switchGear = &sound(bike, "switchGear", false);
}

void BikeFactory::buildViews(BikeParts& parts, const BikeLayout& layout) {
    int n = 0;
    // The list order becomes the order of `cameraSwitchView`: entry 0 is "View1". The views hang
    // on the root, so a turn of the main body does not tilt the camera.
    for (const BikeLayout::View& v : layout.views) {
        GameObject& view = child(*parts.bike, "View" + std::to_string(++n), v.position);
        view.transform().setLocalEulerAngles(v.angles);
        parts.control->bikeSetting.cameraSwitchView.push_back(&view.transform());
    }
}

void BikeFactory::buildPoliceLights(BikeParts& parts, const BikeLayout& layout) {
    GameObject& mainBody = parts.control->bikeSetting.MainBody->gameObject();
    PoliceLights& p = parts.bike->AddComponent<PoliceLights>();
    auto lamp = [&](const std::string& name, Vector3 at, Color color) {
        Light& l = child(mainBody, name, at).AddComponent<Light>();
        l.color = color;
        l.setEnabled(false);
        return &l;
    };
    // With the brake light at (0, 0.8, -1) the red lamp lands at (0.12, 1, -1) and the blue one at
    // (-0.12, 1, -1).
    Vector3 top = layout.brakeLight + Vector3{0.12f, 0.2f, 0.0f};
    p.RedLights.push_back(lamp("PoliceRed", top, Color::red()));
    p.BlueLights.push_back(lamp("PoliceBlue", mirrored(top), Color::blue()));
    p.policeAudioSource = &sound(*parts.bike, "Siren", true);
    // The siren loops but waits to be played, and needs full volume in place of the 0 that `sound`
    // gives loops.
    p.policeAudioSource->playOnAwake = false;
    p.policeAudioSource->volume = 1.0f;
    p.policeAudioClips = {clip("siren-wail", 2.0f), clip("siren-yelp", 1.5f)};
    parts.police = &p;
}

void BikeFactory::buildRider(BikeParts& parts, const BikeLayout& layout) {
    BikeControl& c = *parts.control;
    GameObject& mainBody = c.bikeSetting.MainBody->gameObject();
    GameObject& rider = child(mainBody, "Rider", layout.seat);
    rider.tag = "Player";
    // Replaces the bike's layer that `child` copied; done before the limbs are made so that they
    // get the rider's layer.
    rider.layer = layout.riderLayer;
    auto& trigger = rider.AddComponent<BoxCollider>();
    trigger.setCenter(layout.riderTrigger.center);
    trigger.setSize(layout.riderTrigger.size);
    // A trigger reports overlaps without pushing anything, so this volume does not disturb the
    // ride.
    trigger.setIsTrigger(true);
    Animator& animator = rider.AddComponent<Animator>();

    for (const BikeLayout::Limb& limb : layout.limbs) {
        GameObject& part = child(rider, limb.name, limb.position);
        Rigidbody& body = part.AddComponent<Rigidbody>();
        body.setMass(limb.mass);
        // Kinematic limbs follow their transforms and ignore gravity and impacts, which keeps the
        // rider seated.
        body.setIsKinematic(true);
        if (limb.shape == "box") {
            auto& b = part.AddComponent<BoxCollider>();
            b.setSize(limb.size);
        } else if (limb.shape == "sphere") {
            // The layout gives a diameter: 0.2 makes a radius of 0.1.
            part.AddComponent<SphereCollider>().setRadius(limb.size.x * 0.5f);
        } else {
            auto& cap = part.AddComponent<CapsuleCollider>();
            // Picks the longest side as the capsule's axis, 0 for x, 1 for y, 2 for z; ties go to
            // z, then y. A size of (0.1, 0.4, 0.1) gives axis 1, radius 0.05 and height 0.4.
            int axis = limb.size.z >= limb.size.y && limb.size.z >= limb.size.x ? 2 : limb.size.y >= limb.size.x ? 1 : 0;
            cap.setDirection(axis);
            cap.setRadius(limb.size.x * 0.5f);
            cap.setHeight(limb.size[axis]);
        }
        // `dressRider` later takes these same transforms as the mesh's bones.
        animator.bones.emplace(limb.name, &part.transform());
    }

    Transform& bar = *c.bikeSetting.bikeSteer;
    auto point = [&](GameObject& parent, const std::string& name, Vector3 at) {
        return &child(parent, name, at).transform();
    };
    BikeAnimation& a = rider.AddComponent<BikeAnimation>();
    a.player = &rider.transform();
    a.animator = &animator;
    a.myBike = &parts.bike->transform();
    a.ikActive = true;
    a.crashSound = &sound(rider, "RiderCrash", false);
    // The grips hang on the handlebar so the hand targets move with the steering; the pegs below
    // hang on the main body and do not.
    a.IKPoints.rightHand = point(bar.gameObject(), "GripRight", {layout.grip, 0.0f, 0.0f});
    a.IKPoints.leftHand = point(bar.gameObject(), "GripLeft", {-layout.grip, 0.0f, 0.0f});
    a.IKPoints.rightFoot = point(mainBody, "PegRight", layout.footPeg);
    a.IKPoints.leftFoot = point(mainBody, "PegLeft", mirrored(layout.footPeg));
    c.bikeSetting.bikerMan = &rider.transform();
    parts.rider = &a;
}

// Each node of the bike's model hangs on the object that moves it: the fork turns with the handlebar and
// each wheel spins with its wheel object.
void BikeFactory::dressBike(BikeParts& parts, const std::string& model) {
    BikeControl& c = *parts.control;
    // The four targets are pointers set by `buildBody` and `buildWheels`, so both must have run.
    // The model "bike03" gives "bike03#Frame" here.
    dress(c.bikeSetting.MainBody->gameObject(), model + "#Frame");
    dress(c.bikeSetting.bikeSteer->gameObject(), model + "#Fork");
    dress(c.bikeWheels.wheels.wheelFront->gameObject(), model + "#WheelFront");
    dress(c.bikeWheels.wheels.wheelBack->gameObject(), model + "#WheelBack");
}

void BikeFactory::dressRider(const Animator& rig, GameObject& body, const std::string& model) {
    MeshFilter& filter = body.AddComponent<MeshFilter>();
    filter.model = model;
    // Copies pointers, so the mesh follows the limbs as they move; a bone added to the rig later
    // is not picked up.
    for (const auto& [name, bone] : rig.bones) filter.bones.push_back(bone);
    // A body that already has a renderer keeps it, while the filter above is added on each call.
    if (!body.GetComponent<MeshRenderer>()) body.AddComponent<MeshRenderer>();
}

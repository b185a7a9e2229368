/*
 * Builds one track's moving props out of plain boxes and named models. `track` reads the track's
 * geometry, gathers what the builders share in a `Place`, and runs them one after another; each
 * turns a station along the road into a world position and heading, hangs its objects under the
 * "Props" root and wires the components that animate them. Nearly everything is made through
 * `make` and `box`, so objects are parented first and moved afterwards. Props standing on the land
 * also get a ground snap, while the barrier, the markers and the clouds keep the height taken from
 * the road.
 */
#include "scenes/PropsBuilder.hpp"

#include <cmath>

#include "combat/GroundSnap.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/AnimatorPoses.hpp"
#include "platform/media/Light.hpp"
#include "platform/media/Mesh.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/FixedJoint.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "scenery/AnimationSet.hpp"
#include "scenery/BackLightsEffect.hpp"
#include "scenery/ChainBreak.hpp"
#include "scenery/CraneAnimations.hpp"
#include "scenery/DirectionArrowAnim.hpp"
#include "scenery/ForkLifterController.hpp"
#include "scenery/MyLookAt.hpp"
#include "scenery/ObjectMove.hpp"
#include "scenery/RotateAround.hpp"
#include "scenery/RotateFlareHolder.hpp"
#include "scenery/ScalingObject.hpp"
#include "scenery/SirenScript.hpp"
#include "scenes/TrackBuilder.hpp"
#include "scenes/TrackData.hpp"
#include "scenes/TrackGeometry.hpp"
#include "scenes/TrackObjects.hpp"
#include "scenes/TrackRoad.hpp"

using namespace eng;

namespace {

/// A box mesh `size` across, centred on its object: the shape of the props' posts, arms and links.
std::shared_ptr<Mesh> boxMesh(Vector3 size) {
    // Each face gets four vertices of its own, 24 in all with 36 triangle indices. Corners are not
    // shared between faces, because each needs a different normal for the box to have flat sides
    // and sharp edges.
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "box";
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes across the face, so that (u × v) points out along n.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // For the top face n is (0,1,0) and u is (1,0,0), which gives v = (0,0,-1); u × v is then
        // (0,1,0) again. The u chosen above is never parallel to n, so the product cannot be zero.
        Vector3 v = Vector3::Cross(n, u);
        const int base = static_cast<int>(mesh->vertices.size());
        for (int k = 0; k < 4; ++k) {
            // For k = 0 to 3 the pair (a, b) runs (-1,-1), (1,-1), (1,1), (-1,1), once round the
            // face.
            float a = (k == 1 || k == 2) ? 1.0f : -1.0f, b = k >= 2 ? 1.0f : -1.0f;
            Vector3 p = n + u * a + v * b;
            // The corner p lies on a cube reaching from -1 to 1, so scaling by the half size gives
            // the full `size` across.
            mesh->vertices.push_back(Vector3::Scale(p, h));
            mesh->normals.push_back(n);
        }
        // The two triangles share the diagonal from corner 0 to corner 2, and both run against the
        // order in which the corners were added. They must keep the same winding, or half of the
        // face would point inwards.
        for (int i : {0, 2, 1, 0, 3, 2}) mesh->triangles.push_back(base + i);
    }
    return mesh;
}

}  // namespace

/// Where a track's props go: the track, its road and the parent they hang under.
struct PropsBuilder::Place {
    // These are references, and `road` is a local of `track`, so a `Place` must not be kept after
    // that call returns.
    const TrackData& data;
    const TrackRoad& road;
    const TrackObjects& objects;
    GameObject& root;
    int number;  ///< 1 to 16
    Quaternion heading(float station) const { return Quaternion::Euler(0, road.heading(station), 0); }
    /// The land below a point of the road's frame: props are put on it when the track first shows.
    void onGround(GameObject& o, float height) const {
        GroundSnap& snap = o.AddComponent<GroundSnap>();
        snap.height = height;
        // The snap takes a bit mask, not a layer number, hence the shift.
        snap.groundLayers = 1 << TrackBuilder::groundLayer;
    }
};

PropsBuilder::PropsBuilder(Scene& scene, PropsSettings settings) : s_(scene), c_(std::move(settings)) {}

// A null `parent` leaves the object at the top of the scene. The object is created first and
// switched off afterwards if `active` is false.
GameObject& PropsBuilder::make(const std::string& name, GameObject* parent, bool active) {
    GameObject& o = s_.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    if (!active) o.SetActive(false);
    return o;
}

// `at` is local to the parent and marks the middle of the box, so a post of height h that stands
// on its parent's origin needs y = h / 2. No collider is added here; a caller that wants contact
// adds its own. All boxes use one material and differ by the renderer's colour.
GameObject& PropsBuilder::box(const std::string& name, GameObject& parent, Vector3 size, Vector3 at,
                              const Color& color) {
    GameObject& o = make(name, &parent);
    o.transform().setLocalPosition(at);
    o.AddComponent<MeshFilter>().mesh = boxMesh(size);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.material = "prop";
    r.color = color;
    return o;
}

GameObject* PropsBuilder::track(const TrackObjects& t, int trackIndex) {
    // Without a root or its geometry there are no stations to place anything by, so nothing is
    // created and the caller gets null.
    auto* geometry = t.root ? t.root->GetComponent<TrackGeometry>() : nullptr;
    if (!geometry) return nullptr;
    const TrackData& data = geometry->data();
    const TrackRoad road(data);
    GameObject& root = make("Props", t.root);
    // The settings list tracks by number from 1 while the caller counts from 0, so index 0 is
    // looked up as track 1.
    const Place p{data, road, t, root, trackIndex + 1};
    barrier(p);
    arrows(p);
    lights(p);
    siren(p);
    markers(p);
    skies(p);
    // The yard and the chain are built only on the tracks their settings name; the builders above
    // run for every track that has geometry.
    if (PropsSettings::holds(c_.yard.tracks, p.number)) yard(p);
    if (PropsSettings::holds(c_.chain.tracks, p.number)) chain(p);
    return &root;
}

void PropsBuilder::barrier(const Place& p) {
    const auto& c = c_.barrier;
    const float at = p.data.playerStart() + c.ahead;
    const float w = p.data.roadWidth;
    GameObject& gate = make("Start Barrier", &p.root);
    gate.tag = "pole";
    gate.transform().SetPositionAndRotation(p.road.centre(at), p.heading(at));
    BoxCollider& zone = gate.AddComponent<BoxCollider>();
    // As a trigger the zone reports racers passing without stopping them. It is 2 m wider than the
    // road, and its centre is raised by half its height so that it stands on the road from 0 to 4
    // m.
    zone.setIsTrigger(true);
    zone.setSize({w + 2.0f, 4.0f, c.gateDepth});
    zone.setCenter({0, 2.0f, 0});
    Animator& anim = gate.AddComponent<Animator>();
    AnimationSet& swing = gate.AddComponent<AnimationSet>();
    swing.animator = &anim;
    swing.time = c.swingSeconds;
    // The post stands 0.6 m outside the left edge of the road. On a road 10 m wide that is x =
    // -5.6; the arm is then 11 m long and ends at 5.4, just past the right edge.
    const float postX = -(w * 0.5f + 0.6f);
    box("Barrier Post", gate, {0.35f, c.height + 0.3f, 0.35f}, {postX, (c.height + 0.3f) * 0.5f, 0},
        Color(0.25f, 0.25f, 0.28f));
    // The arm hangs from a lift (its "goUp" pose raises it) and a swing (its "goBack" pose rocks it back).
    GameObject& lift = make("Barrier Lift", &gate);
    // The lift and the swing are separate nested objects so that each pose turns a transform of
    // its own, and raising the arm does not overwrite its rocking.
    lift.transform().setLocalPosition({postX, c.height, 0});
    GameObject& rock = make("Barrier Swing", &lift);
    const float length = w + 1.0f;
    // Shifting the arm by half its length puts its end, not its middle, on the pivot, so it turns
    // about the post.
    box("Barrier Arm", rock, {length, 0.14f, 0.14f}, {length * 0.5f, 0, 0}, Color(0.85f, 0.1f, 0.1f));
    AnimatorPoses& poses = gate.AddComponent<AnimatorPoses>();
    poses.animator = &anim;
    // The resting position is given for both ends of the pose because only the rotation should
    // change. These values must match the local position set on the lift above, or the arm would
    // jump away from its post. The swing rests at its parent's origin, so its positions stay zero.
    poses.tracks.push_back({"goUp", &lift.transform(), {postX, c.height, 0}, {postX, c.height, 0}, {}, {0, 0, 80}, 1.2f});
    poses.tracks.push_back({"goBack", &rock.transform(), {}, {}, {}, {0, -15, 0}, 1.0f});
}

void PropsBuilder::arrows(const Place& p) {
    const auto& c = c_.turnArrows;
    GameObject& all = make("Turn Arrows", &p.root);
    float station = 0;
    int made = 0;
    for (const TrackData::Piece& piece : p.data.pieces) {
        const float start = station;
        // The running station is advanced before any piece can be skipped; otherwise every later
        // bend would be placed too early along the road.
        station += piece.length;
        if (made >= c.perTrack) break;
        // Straights, which have no positive radius, and bends gentler than `minTurn` get no
        // arrows. They do not count towards `perTrack` either, since `made` rises only when a
        // chaser is built.
        if (piece.radius <= 0 || std::fabs(piece.angle) < c.minTurn) continue;
        const float first = start - c.before;
        // The first sign must lie at least 20 m past the player's start and not beyond the finish.
        // With a start at 10 and `before` at 30, a bend beginning at 55 is skipped, as its first
        // sign would stand at 25. The finish list must not be empty.
        if (first < p.data.playerStart() + 20.0f || first > p.data.finish.at.front()) continue;
        // On the outside of the bend, pointing the way it turns.
        const bool right = piece.angle > 0;
        // Negative lateral values are to the left of the road. With a 10 m road and an offset of
        // 2, a right-hand bend has its signs at -7 and a left-hand one at +7.
        const float lateral = (right ? -1.0f : 1.0f) * (p.data.roadWidth * 0.5f + c.offset);
        GameObject& chaser = make("Arrows " + std::to_string(++made), &all);
        DirectionArrowAnim& anim = chaser.AddComponent<DirectionArrowAnim>();
        anim.interval = c.interval;
        for (int k = 0; k < 3; ++k) {
            const float at = first + static_cast<float>(k) * c.spacing;
            GameObject& sign = make("Arrow " + std::to_string(k + 1), &chaser);
            sign.transform().SetPositionAndRotation(p.road.point(at, lateral), p.heading(at));
            sign.AddComponent<MeshFilter>().model = right ? "sign-right" : "sign-left";
            sign.AddComponent<MeshRenderer>().material = "sign";
            p.onGround(sign, 0.0f);
            // Signs are added in driving order, from the farthest before the bend to the nearest,
            // so the list order matches the order in which a driver meets them.
            anim.Arrows.push_back(&sign);
        }
    }
}

void PropsBuilder::lights(const Place& p) {
    const auto& c = c_.checkpointLights;
    GameObject& all = make("Checkpoint Lamps", &p.root);
    for (std::size_t i = 0; i < p.data.checkpoints.at.size(); ++i) {
        const float at = p.data.checkpoints.at[i];
        GameObject& pair = make("Lamps " + std::to_string(i + 1), &all);
        // One effect on the pair's parent drives both lamps. The left light goes into its first
        // group and the right light into its second, which is what lets the two sides alternate.
        BackLightsEffect& blink = pair.AddComponent<BackLightsEffect>();
        blink.frequency = c.frequency;
        for (int side : {-1, 1}) {
            GameObject& post = make(side < 0 ? "Left Post" : "Right Post", &pair);
            post.transform().SetPositionAndRotation(
                p.road.point(at, static_cast<float>(side) * (p.data.roadWidth * 0.5f + c.offset)), p.heading(at));
            p.onGround(post, 0.0f);
            box("Pole", post, {0.15f, c.height, 0.15f}, {0, c.height * 0.5f, 0}, Color(0.3f, 0.3f, 0.3f));
            GameObject& lamp = make("Lamp", &post);
            lamp.transform().setLocalPosition({0, c.height, 0});
            lamp.AddComponent<MeshFilter>().model = "beacon";
            lamp.AddComponent<MeshRenderer>().color = Color(1.0f, 0.75f, 0.1f);
            Light& light = lamp.AddComponent<Light>();
            light.color = Color(1.0f, 0.7f, 0.1f);
            light.range = 8;
            (side < 0 ? blink.firstLights : blink.secondLights).push_back(&light);
        }
    }
}

void PropsBuilder::siren(const Place& p) {
    const auto& c = c_.siren;
    // A start close to the beginning of the road is held at station 0: with a start at 5 and
    // `behind` at 12 the post stands at 0, not at -7.
    const float at = std::max(0.0f, p.data.playerStart() - c.behind);
    GameObject& post = make("Siren Post", &p.root);
    post.transform().SetPositionAndRotation(p.road.point(at, c.offset), p.heading(at));
    p.onGround(post, 0.0f);
    box("Mast", post, {0.2f, 3.0f, 0.2f}, {0, 1.5f, 0}, Color(0.2f, 0.2f, 0.22f));
    SirenScript& sirenScript = post.AddComponent<SirenScript>();
    const Color colors[4] = {Color(0.1f, 0.3f, 1.0f), Color(0.1f, 0.3f, 1.0f), Color(1.0f, 0.1f, 0.1f),
                             Color(1.0f, 0.1f, 0.1f)};
    for (int i = 0; i < 4; ++i) {
        GameObject& lamp = make("Siren Lamp " + std::to_string(i + 1), &post);
        // The four lamps sit at x = -0.45, -0.15, 0.15 and 0.45, centred over the 3 m mast, with
        // the two blue ones on the left and the two red ones on the right.
        lamp.transform().setLocalPosition({-0.45f + 0.3f * static_cast<float>(i), 3.1f, 0});
        lamp.AddComponent<MeshFilter>().model = "beacon";
        lamp.AddComponent<MeshRenderer>().color = colors[i];
        lamp.AddComponent<Light>().color = colors[i];
        sirenScript.siren.push_back(&lamp);
    }
    // The searchlight on the mast keeps facing the start line.
    GameObject& spot = box("Searchlight", post, {0.3f, 0.3f, 0.5f}, {0, 2.6f, 0}, Color(0.9f, 0.9f, 0.8f));
    MyLookAt& aim = spot.AddComponent<MyLookAt>();
    // The track's start point must already exist when its props are built, since it is used here
    // without a null check.
    aim.target = &p.objects.startPoint->transform();
    aim.onlyLooks();
}

void PropsBuilder::markers(const Place& p) {
    const auto& c = c_.markers;
    GameObject& all = make("Floating Markers", &p.root);
    for (std::size_t i = 0; i < p.data.checkpoints.at.size(); ++i) {
        const float at = p.data.checkpoints.at[i];
        GameObject& m = box("Marker " + std::to_string(i + 1), all, {0.6f, 0.6f, 0.6f}, {}, Color(1.0f, 0.85f, 0.0f));
        // The box was made at its parent's origin; this sets its real place in world space,
        // `height` metres above the road's centre line. Markers are not snapped to the land
        // because they are meant to float.
        m.transform().SetPositionAndRotation(p.road.centre(at) + Vector3{0, c.height, 0}, p.heading(at));
        ScalingObject& pulse = m.AddComponent<ScalingObject>();
        pulse.startSize = c.startSize;
        pulse.minSize = c.minSize;
        pulse.maxSize = c.maxSize;
        pulse.speed = c.speed;
        pulse.onlyLooks();
    }
    const float finish = p.data.finish.at.front();
    GameObject& flare = box("Finish Flare", all, {0.8f, 0.8f, 0.8f}, {}, Color(1.0f, 0.4f, 0.0f));
    flare.transform().SetPositionAndRotation(p.road.centre(finish) + Vector3{0, c.height + 2.0f, 0}, p.heading(finish));
    flare.AddComponent<RotateFlareHolder>().onlyLooks();
}

void PropsBuilder::skies(const Place& p) {
    const auto& b = c_.birds;
    const float at = p.data.playerStart() + 40.0f;
    GameObject& tower = make("Bird Tower", &p.root);
    tower.transform().SetPositionAndRotation(p.road.point(at, -b.offset), p.heading(at));
    p.onGround(tower, 0.0f);
    tower.AddComponent<MeshFilter>().model = "house";
    tower.AddComponent<MeshRenderer>();
    // The circle's centre is a child of the tower, as the birds are, so when the ground snap moves
    // the tower the whole flight moves with it.
    GameObject& focus = make("Circle Centre", &tower);
    focus.transform().setLocalPosition({0, b.height, 0});
    for (int i = 0; i < 3; ++i) {
        GameObject& bird = box("Bird " + std::to_string(i + 1), tower, {0.6f, 0.1f, 0.25f},
                               {b.radius * std::cos(2.1f * static_cast<float>(i)), b.height + static_cast<float>(i),
                                b.radius * std::sin(2.1f * static_cast<float>(i))},
                               Color(0.1f, 0.1f, 0.1f));
        RotateAround& circle = bird.AddComponent<RotateAround>();
        circle.target = &focus;
        circle.speedMod = b.speedMod;
        circle.onlyLooks();
    }
    const auto& c = c_.clouds;
    GameObject& sky = make("Clouds", &p.root);
    for (int i = 0; i < c.count; ++i) {
        // Clouds are spread evenly from the start over the race distance: four over 800 m stand 0,
        // 200, 400 and 600 m past it. Even ones hang 60 m to the left of the road and odd ones 60
        // m to the right.
        const float cat = p.data.playerStart() + static_cast<float>(i) * p.data.raceDistance() / std::max(1, c.count);
        GameObject& cloud = box("Cloud " + std::to_string(i + 1), sky, {24.0f, 4.0f, 12.0f}, {},
                                Color(0.95f, 0.95f, 0.97f));
        cloud.transform().setPosition(p.road.point(cat, 60.0f * ((i % 2) ? 1.0f : -1.0f)) + Vector3{0, c.height, 0});
        ObjectMove& drift = cloud.AddComponent<ObjectMove>();
        drift.timeToReachTarget = c.drift;
        drift.onlyLooks();
    }
}

void PropsBuilder::yard(const Place& p) {
    const auto& c = c_.yard;
    // `at` is a fraction of the race distance, not a distance in metres: 0.25 of an 800 m race
    // puts the yard 200 m past the start.
    const float at = p.data.playerStart() + c.at * p.data.raceDistance();
    GameObject& yard = make("Machine Yard", &p.root);
    yard.transform().SetPositionAndRotation(p.road.point(at, c.offset), p.heading(at));
    p.onGround(yard, 0.0f);
    CraneAnimations& crane = yard.AddComponent<CraneAnimations>();
    crane.bodyRotationVal = c.body;
    crane.handRotationVal = c.hand;
    crane.toolRotationVal = c.tool;
    crane.scoopRotationVal = c.scoop;
    const Color yellow(0.95f, 0.7f, 0.05f), grey(0.35f, 0.35f, 0.38f);
    // Each machine: a body on a base, an arm on the body, a tool on the arm (and the excavator's scoop).
    auto machine = [&](const std::string& name, float x, GameObject** parts, int count) {
        GameObject& base = box(name + " Base", yard, {3, 1, 4}, {x, 0.5f, 0}, grey);
        GameObject* parent = &base;
        float lift = 0.5f;
        for (int i = 0; i < count; ++i) {
            GameObject& joint = make(name + " Joint " + std::to_string(i + 1), parent);
            // Joints are nested, so turning one carries all that follow it. The first sits on top
            // of the base, the second 1 m higher and 2 m forward, and later ones 2 m forward at
            // the same level. Each part starts at its joint and is 2.2 m long, so it overlaps the
            // next joint slightly.
            joint.transform().setLocalPosition({0, lift, i == 0 ? 0.0f : 2.0f});
            box(name + " Part " + std::to_string(i + 1), joint, {0.5f, 0.5f, 2.2f}, {0, 0, 1.1f}, yellow);
            parts[i] = &joint;
            parent = &joint;
            lift = i == 0 ? 1.0f : 0.0f;
        }
    };
    GameObject* cutter[3];
    GameObject* hammer[3];
    GameObject* excavator[4];
    // The last argument must not exceed the length of the array passed, as `machine` writes that
    // many pointers into it. The arrays hold nothing usable until these calls have filled them.
    machine("Cutter", -12, cutter, 3);
    machine("Hammer", -4, hammer, 3);
    machine("Excavator", 4, excavator, 4);
    crane.cutterMainBody = cutter[0], crane.cutterHand = cutter[1], crane.cutterTool = cutter[2];
    crane.hammerMainBody = hammer[0], crane.hammerHand = hammer[1], crane.hammerTool = hammer[2];
    crane.excavatorMainBody = excavator[0], crane.excavatorHand = excavator[1];
    crane.excavatorTool = excavator[2], crane.excavatorScoop = excavator[3];
    GameObject& truck = box("Truck", yard, {2.5f, 1.5f, 6}, {12, 0.75f, 0}, Color(0.2f, 0.4f, 0.7f));
    GameObject& basket = make("Truck Basket", &truck);
    basket.transform().setLocalPosition({0, 1.0f, -1.0f});
    // The box is shifted forward by half its length and up by half its height, so the basket tips
    // about its lower rear edge.
    box("Basket", basket, {2.4f, 1.0f, 3.5f}, {0, 0.5f, 1.75f}, grey);
    crane.truckBasket = &basket;
    // The drill stands ready; its "isTrue" pose lowers the bit.
    GameObject& drill = box("Drill Tower", yard, {0.6f, 5, 0.6f}, {18, 2.5f, 0}, grey);
    drill.AddComponent<Animator>();
    GameObject& bit = box("Drill Bit", drill, {0.3f, 1.5f, 0.3f}, {0, 1.5f, 0.6f}, yellow);
    drill.AddComponent<AnimatorPoses>().tracks.push_back(
        {"isTrue", &bit.transform(), {0, 1.5f, 0.6f}, {0, -1.5f, 0.6f}, {}, {0, 360, 0}, 1.5f});
    crane.drill = &drill;
    // The fork lift: its fork tilts by its lever's value while the lever is held; the race has no lever, so
    // the fork waits at rest.
    GameObject& lifter = box("Fork Lift", yard, {1.6f, 1.6f, 2.6f}, {-20, 0.8f, 0}, Color(0.9f, 0.45f, 0.1f));
    GameObject& fork = box("Fork", lifter, {1.2f, 0.1f, 1.4f}, {0, -0.6f, 2.0f}, grey);
    fork.AddComponent<ForkLifterController>();
}

void PropsBuilder::chain(const Place& p) {
    const auto& c = c_.chain;
    const float at = p.data.playerStart() + c.at * p.data.raceDistance();
    GameObject& fence = make("Chain Fence", &p.root);
    fence.transform().SetPositionAndRotation(p.road.point(at, c.offset), p.heading(at));
    p.onGround(fence, 0.0f);
    const float span = 6.0f, height = 1.1f;
    // With 6 links over the 6 m span a step is 1 m: the links are 0.8 m long and centred at 0.5,
    // 1.5 and so on up to 5.5, leaving 0.2 m between neighbours.
    const float step = span / static_cast<float>(c.links);
    Rigidbody* previous = nullptr;
    for (int side : {0, 1}) {
        GameObject& post = box(side ? "Chain Post B" : "Chain Post A", fence, {0.3f, 1.6f, 0.3f},
                               {0, 0.8f, side ? span + 0.3f : -0.3f}, Color(0.3f, 0.3f, 0.3f));
        Rigidbody& body = post.AddComponent<Rigidbody>();
        // Kinematic posts are not moved by forces, so they hold the ends of the chain while the
        // links are free to be pushed.
        body.setIsKinematic(true);
        post.AddComponent<BoxCollider>().setSize({0.3f, 1.6f, 0.3f});
        // Only the first post starts the run of joints; the second is tied in after the last link.
        if (side == 0) previous = &body;
    }
    for (int i = 0; i < c.links; ++i) {
        GameObject& link = box("Chain Link " + std::to_string(i + 1), fence, {0.12f, 0.12f, step * 0.8f},
                               {0, height, (static_cast<float>(i) + 0.5f) * step}, Color(0.55f, 0.55f, 0.6f));
        Rigidbody& body = link.AddComponent<Rigidbody>();
        body.setMass(2.0f);
        CapsuleCollider& shape = link.AddComponent<CapsuleCollider>();
        // Direction 2 is the z axis, along which the link's box is long. The radius is half the
        // box's thickness, so the shape matches what is seen.
        shape.setDirection(2);
        shape.setRadius(0.06f);
        shape.setHeight(step * 0.8f);
        FixedJoint& joint = link.AddComponent<FixedJoint>();
        joint.setConnectedBody(previous);
        joint.breakForce = c.breakForce;
        link.AddComponent<ChainBreak>();
        // Each link is joined to the body before it, so this must be updated last, after the joint
        // has used the old value.
        previous = &body;
    }
    // The second post holds the last link too, so the chain hangs between the two.
    GameObject& postB = fence.transform().Find("Chain Post B")->gameObject();
    FixedJoint& end = postB.AddComponent<FixedJoint>();
    end.setConnectedBody(previous);
    end.breakForce = c.breakForce;
    // The break handler sits on every object that owns a joint, which includes this post but not
    // the first one. Six links make seven joints, and each can break.
    postB.AddComponent<ChainBreak>();
}

#include "scenes/CombatBuilder.hpp"

// Layout of what a track's file places beside it. Soldiers, lanes, tram lines and grenades are laid out
// along the road from the track's own geometry; their height comes from the land when the track is first
// shown (GroundSnap), since the land is only built then. A traffic lane is a loop: out along one side of
// the lane, back along the other; each car of a lane gets its own copy of the loop starting further along,
// so the cars spread out instead of all heading for the first point. The boat lake holds loops of
// different sizes for the path mover and for the follower; its spawners launch their boats when the rider
// passes the first trip wire after the start.

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/AimScript.hpp"
#include "combat/ColliderDetection.hpp"
#include "combat/FollowAim.hpp"
#include "combat/EnemyAI.hpp"
#include "combat/Grenade.hpp"
#include "combat/GroundFollow.hpp"
#include "combat/GroundSnap.hpp"
#include "combat/IKHandling.hpp"
#include "combat/MuzzleFire.hpp"
#include "combat/MyWayPoint.hpp"
#include "combat/Obstacles.hpp"
#include "combat/StraightTraffic.hpp"
#include "combat/StraightTram.hpp"
#include "combat/Traffic.hpp"
#include "combat/TripWire.hpp"
#include "combat/UserHealth.hpp"
#include "combat/respawnerScript.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/ConstantMotion.hpp"
#include "platform/kits/MinimapMarker.hpp"
#include "platform/kits/PathMover.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/Light.hpp"
#include "platform/media/LineRenderer.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/media/ParticleSystem.hpp"
#include "platform/nav/NavMeshAgent.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "race/GamePlayManager.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/TrackBuilder.hpp"
#include "scenes/TrackCombat.hpp"
#include "scenes/TrackData.hpp"
#include "scenes/TrackGeometry.hpp"
#include "scenes/TrackMeshes.hpp"
#include "scenes/TrackObjects.hpp"
#include "scenes/TrackRoad.hpp"

using namespace eng;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLaneStep = 15.0f;  // metres between the points of a traffic lane
constexpr float kWreckAxleHeight = 0.43f;  // the wreck model's origin above the bottom of its rims

GameObject& make(Scene& s, const std::string& name, GameObject* parent, bool active = true) {
    return GamePlayScene::part(s, name, parent, active);
}

GameObject& at(Scene& s, const std::string& name, GameObject* parent, Vector3 local) {
    GameObject& o = make(s, name, parent);
    o.transform().setLocalPosition(local);
    return o;
}

Slider& healthBar(Scene& s, GameObject& owner, float value, GameObject** canvas) {
    GameObject& panel = at(s, "Health Canvas", &owner, {0, 2.6f, 0});
    panel.SetActive(false);
    Slider& bar = make(s, "Health Bar", &panel).AddComponent<Slider>();
    bar.minValue = 0;
    bar.maxValue = value;
    bar.SetValueWithoutNotify(value);
    bar.interactable = false;
    if (canvas) *canvas = &panel;
    return bar;
}

/// A point of a path that settles on the land when the track is first shown.
GameObject& pathPoint(Scene& s, GameObject& path, int i, Vector3 world, int ground) {
    GameObject& p = make(s, "Point " + std::to_string(i), &path);
    p.transform().setPosition(world);
    GroundSnap& snap = p.AddComponent<GroundSnap>();
    snap.groundLayers = ground;
    return p;
}

/// A loop of `n` points round `centre` with radius `r`, starting at angle `phase`.
GameObject& loop(Scene& s, GameObject& parent, const std::string& name, Vector3 centre, float r, float phase, int n,
                 bool clockwise) {
    GameObject& path = make(s, name, &parent);
    for (int i = 0; i < n; ++i) {
        float a = phase + (clockwise ? 1.0f : -1.0f) * 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        make(s, "Point " + std::to_string(i), &path).transform().setPosition(centre + Vector3{std::sin(a) * r, 0, std::cos(a) * r});
    }
    return path;
}

eng::Prefab effect(const std::string& name, Color color) {
    return {name, [color](GameObject& root) {
                ParticleSystem& p = root.AddComponent<ParticleSystem>();
                p.startColor = color;
                p.startSize = 2.5f;
                Light& l = root.AddComponent<Light>();
                l.color = color;
                l.intensity = 4.0f;
                l.range = 12.0f;
                root.AddComponent<AudioSource>();
            }};
}

}  // namespace

CombatBuilder::CombatBuilder(Scene& scene, GamePlayManager& g, CombatSettings settings, bool armed)
    : s(scene), gpm(g), c(std::move(settings)), armed_(armed) {}

GameObject& CombatBuilder::gun(GameObject& parent, const char* name, const CombatSettings::Gun& g, bool enemy) {
    GameObject& o = at(s, name, &parent, g.mount);
    MuzzleFire& f = o.AddComponent<MuzzleFire>();
    g.applyTo(f);
    f.fpsCam = &o;
    o.AddComponent<AudioSource>();
    LineRenderer& line = o.AddComponent<LineRenderer>();
    line.color = enemy ? Color{1.0f, 0.35f, 0.2f, 1} : Color{1.0f, 0.9f, 0.3f, 1};
    line.width = 0.06f;
    f.bulletFly = &make(s, "Bullet Sound", &o).AddComponent<AudioSource>();
    // The flash is a small lamp at the muzzle, a third of a metre across with a faint halo: it blinks with
    // the gun's cycle and leaves nothing behind (a cloud of glowing puffs hung a metre wide round every
    // car that was shooting).
    GameObject& flash = at(s, "Muzzle Flash", &o, {0, 0, 0.6f});
    flash.SetActive(false);
    Light& light = flash.AddComponent<Light>();
    light.color = {1.0f, 0.8f, 0.4f, 1};
    light.intensity = 0.8f;
    light.range = 6.0f;
    flash.AddComponent<MeshRenderer>().material = "muzzle_flash";
    f.muzzleFire = &flash;
    return o;
}

void CombatBuilder::armOpponent(GameObject& car) {
    if (!armed_) return;
    GameObject& weapon = gun(car, "Gun", c.opponentGun, true);
    weapon.AddComponent<MeshRenderer>().material = "gun_turret";
    weapon.AddComponent<MeshFilter>().model = "gun-turret";
    GameObject& zone = at(s, "Shooting Zone", &car, c.opponentZone.center);
    zone.tag = "enemyShooting";
    BoxCollider& box = zone.AddComponent<BoxCollider>();
    box.setSize(c.opponentZone.size);
    box.setIsTrigger(true);
    box.setMeetsTriggers(false);  // it aims at the bike and its rider, never at another volume
    Obstacles& o = zone.AddComponent<Obstacles>();
    o.gpm = &gpm;
    o.weapon = &weapon;
    o.enemyHealthbar = &healthBar(s, car, c.opponentHealth, &o.healthCanvas);
    GameObject& wreck = make(s, "Wreck", &car, false);
    // Left where the car was hit, which may be in the air over a jump: it settles on the land when shown.
    GroundSnap& settle = wreck.AddComponent<GroundSnap>();
    settle.height = kWreckAxleHeight;
    settle.groundLayers = 1 << TrackBuilder::groundLayer;
    wreck.AddComponent<MeshRenderer>().material = "car_wreck";
    wreck.AddComponent<MeshFilter>().model = "car-wreck";
    ParticleSystem& smoke = wreck.AddComponent<ParticleSystem>();
    smoke.startColor = {0.2f, 0.2f, 0.2f, 1};
    smoke.startSize = 3.0f;
    Light& fire = wreck.AddComponent<Light>();
    fire.color = {1.0f, 0.45f, 0.1f, 1};
    fire.intensity = 5.0f;
    o.enemyDummy = &wreck;
}

void CombatBuilder::armPlayer(GameObject& bike) {
    if (!armed_) return;
    GameObject& mount = at(s, "Gun Mount", &bike, c.playerGun.mount);
    CombatSettings::Gun g = c.playerGun;
    g.mount = {};
    GameObject& weapon = gun(mount, "Gun", g, false);
    // The shots leave from the mount, at the rider's eye line; the gun itself is drawn on the handlebars,
    // pointing where the mount points, with its flash at its own muzzle.
    GameObject& drawn = at(s, "Bar Gun", &bike, c.playerGunSeat);
    drawn.AddComponent<MeshRenderer>().material = "gun_bike";
    drawn.AddComponent<MeshFilter>().model = "gun-bike";
    FollowAim& follow = drawn.AddComponent<FollowAim>();
    follow.aim = &mount.transform();
    follow.gun = weapon.GetComponent<MuzzleFire>();
    if (GameObject* flash = weapon.GetComponent<MuzzleFire>()->muzzleFire) {
        flash->transform().SetParent(&drawn.transform(), false);
        flash->transform().setLocalPosition({0, 0, 0.6f});
    }
    GameObject& zone = at(s, "Shooting Zone", &bike, c.playerZone.center);
    zone.tag = "playerShooting";
    BoxCollider& box = zone.AddComponent<BoxCollider>();
    box.setSize(c.playerZone.size);
    box.setIsTrigger(true);
    box.setMeetsTriggers(false);  // it aims at bodies: cars and soldiers beside the road
    Obstacles& o = zone.AddComponent<Obstacles>();
    o.gpm = &gpm;
    o.weapon = &mount;
}

void CombatBuilder::healthPips(GameObject& canvas) {
    if (!armed_) return;
    // A row of pips under the rank list, top left with the player's other standing.
    GameObject& group = make(s, "Health", &canvas);
    group.AddComponent<RectTransform>().Place({0, 1}, {44, -268}, {5 * 42.0f, 22});
    UserHealth& pips = group.AddComponent<UserHealth>();
    pips.gpm = &gpm;
    GameObject** slots[5] = {&pips.health1, &pips.health2, &pips.health3, &pips.health4, &pips.health5};
    for (int i = 0; i < c.healthPips; ++i) {
        GameObject& pip = make(s, "Health " + std::to_string(i + 1), &group);
        pip.AddComponent<RectTransform>().Place({0, .5f}, {42.0f * i, 0}, {36, 22});
        Image& img = pip.AddComponent<Image>();
        img.color = {0.85f, 0.15f, 0.15f, 1};
        img.cornerRadius = 6;
        img.raycastTarget = false;
        *slots[i] = &pip;
    }
}

CombatBuilder::TrackMade CombatBuilder::track(const TrackObjects& t, int trackIndex) {
    TrackMade made;
    auto* geometry = t.root->GetComponent<TrackGeometry>();
    if (!geometry) return made;
    const TrackData& data = geometry->data();
    const DataFile file = t.file ? *t.file : DataFile::load(TrackBuilder::fileName(trackIndex));
    const TrackCombat plan = TrackCombat::Parse(file.root(), data);
    const TrackRoad road(data);
    const int ground = 1 << TrackBuilder::groundLayer;
    GameObject& root = make(s, "Combat", t.root);
    auto heading = [&](float station) { return Quaternion::Euler(0, road.heading(station), 0); };

    for (std::size_t i = 0; i < plan.soldiers.size(); ++i) {
        const TrackCombat::Soldier& p = plan.soldiers[i];
        const CombatSettings::Soldier& cs = c.soldier;
        GameObject& post = make(s, "Soldier Post " + std::to_string(i + 1), &root);
        GameObject& patrol = make(s, "Patrol", &post);
        pathPoint(s, patrol, 0, road.point(p.at - p.patrol * 0.5f, p.offset), ground).GetComponent<GroundSnap>()->height = 0.9f;
        pathPoint(s, patrol, 1, road.point(p.at + p.patrol * 0.5f, p.offset), ground).GetComponent<GroundSnap>()->height = 0.9f;

        GameObject& soldier = make(s, "Soldier", &post);
        soldier.tag = p.tag;
        soldier.transform().SetPositionAndRotation(road.point(p.at, p.offset), heading(p.at));
        soldier.AddComponent<GroundSnap>().height = 0.9f;
        soldier.GetComponent<GroundSnap>()->groundLayers = ground;
        soldier.AddComponent<MeshRenderer>().material = "soldier";
        soldier.AddComponent<MeshFilter>().model = "soldier";
        Rigidbody& body = soldier.AddComponent<Rigidbody>();
        body.setMass(80);
        body.setIsKinematic(true);
        body.setFreezeRotation(true);
        // The body box reaches to the shoulders; the head above it is a collider of its own (a headshot).
        BoxCollider& trunk = soldier.AddComponent<BoxCollider>();
        trunk.setSize({0.6f, 1.5f, 0.5f});
        trunk.setCenter({0, -0.15f, 0});
        SphereCollider& detect = soldier.AddComponent<SphereCollider>();
        detect.setRadius(cs.detectionRadius);
        detect.setIsTrigger(true);
        PathMover& mover = soldier.AddComponent<PathMover>();
        mover.speed = cs.patrolSpeed;
        mover.faceTravelDirection = false;  // an engaged soldier turns to the player, not along its patrol
        mover.SetPath(&patrol.transform());
        soldier.AddComponent<NavMeshAgent>().setEnabled(false);
        soldier.AddComponent<MinimapMarker>().color = {0.9f, 0.2f, 0.2f, 1};
        Animator& anim = soldier.AddComponent<Animator>();
        GameObject& head = at(s, std::string(EnemyAI::headName), &soldier, {0, 0.75f, 0});
        head.tag = p.tag;
        head.AddComponent<SphereCollider>().setRadius(0.15f);
        GameObject& forearm = at(s, "Right Forearm", &soldier, {0.25f, 0.35f, 0.1f});
        anim.bones.emplace("RightLowerArm", &forearm.transform());

        EnemyAI& ai = soldier.AddComponent<EnemyAI>();
        ai.gpm = &gpm;
        ai.currentHealth = cs.health;
        ai.solider = cs.solider;
        ai.run = &at(s, "Hold Run", &soldier, {0.3f, 0.2f, 0.2f}).transform();
        ai.shooting = &at(s, "Hold Shoot", &soldier, cs.gun.mount).transform();
        GameObject& rifle = gun(soldier, "Rifle", cs.gun, true);
        rifle.AddComponent<MeshRenderer>().material = "rifle";
        rifle.AddComponent<MeshFilter>().model = "rifle";
        ai.rifle = &rifle;
        ai.muzzleFire = rifle.GetComponent<MuzzleFire>();
        ai.zombieHitSound = &make(s, "Hit Sound", &soldier).AddComponent<AudioSource>();
        ai.zombieDeathSound = &make(s, "Death Sound", &soldier).AddComponent<AudioSource>();
        ai.enemyHealthbar = &healthBar(s, soldier, static_cast<float>(cs.health), nullptr);
        ai.enemyHealthbar->gameObject().transform().parent()->gameObject().SetActive(true);
        ai.enemyHealthbar->gameObject().SetActive(false);
        soldier.AddComponent<ColliderDetection>().gpm = &gpm;
        // The forearm follows the rifle, the hand holds its grip.
        AimScript& aim = soldier.AddComponent<AimScript>();
        aim.Target = &at(s, "Aim Point", &rifle, {0, 0, 10}).transform();
        soldier.AddComponent<IKHandling>().IKTarget = &at(s, "Grip", &rifle, {0, -0.05f, 0.15f}).transform();

        GameObject& zone = make(s, "Shooting Zone", &soldier);
        zone.tag = "enemyShooting";
        SphereCollider& reach = zone.AddComponent<SphereCollider>();
        reach.setRadius(cs.zoneRadius);
        reach.setIsTrigger(true);
        reach.setMeetsTriggers(false);
        Obstacles& o = zone.AddComponent<Obstacles>();
        o.gpm = &gpm;
        o.weapon = &rifle;
        made.soldiers.push_back(&soldier);
    }

    for (std::size_t i = 0; i < plan.traffic.size(); ++i) {
        const TrackCombat::Lane& lane = plan.traffic[i];
        const CombatSettings::Traffic& ct = c.traffic;
        GameObject& group = make(s, "Traffic Lane " + std::to_string(i + 1), &root);
        // The loop's points: out along the lane, back along its other side.
        std::vector<Vector3> points;
        const int steps = std::max(1, static_cast<int>(std::ceil(lane.length / kLaneStep)));
        const float back = lane.offset + (lane.offset > 0 ? ct.laneGap : -ct.laneGap);
        for (int k = 0; k <= steps; ++k) points.push_back(road.point(lane.at + lane.length * k / steps, lane.offset));
        for (int k = steps; k >= 0; --k) points.push_back(road.point(lane.at + lane.length * k / steps, back));
        const int n = static_cast<int>(points.size());
        for (int v = 0; v < lane.vehicles; ++v) {
            const int start = (v * std::max(1, static_cast<int>(ct.spacing / kLaneStep))) % n;
            GameObject& path = make(s, "Path " + std::to_string(v + 1), &group);
            for (int k = 0; k < n; ++k) pathPoint(s, path, k, points[static_cast<std::size_t>((start + k) % n)], ground);
            GameObject& car = make(s, "Traffic Car " + std::to_string(v + 1), &group);
            car.tag = "trafficCars";
            const Vector3 from = points[static_cast<std::size_t>((start + n - 1) % n)];
            car.transform().setPosition(from);
            // The car itself stays level (its upright keeper); its body, which wears the model and the solid
            // shell together (what the rider hits is what is drawn), leans with the land under its axles.
            GameObject& shape = make(s, "Body", &car);
            shape.tag = car.tag;
            shape.AddComponent<MeshRenderer>().material = "traffic_car";
            shape.AddComponent<MeshFilter>().model = v % 3 == 2 ? "traffic-truck" : "traffic-car";
            GroundFollow& follow = car.AddComponent<GroundFollow>();
            follow.body = &shape.transform();
            follow.wheelbase = ct.wheelbase;
            follow.groundLayers = ground;
            Rigidbody& body = car.AddComponent<Rigidbody>();
            body.setMass(1200);
            body.setIsKinematic(true);
            BoxCollider& shell = shape.AddComponent<BoxCollider>();
            shell.setSize(ct.size);
            shell.setCenter({0, ct.size.y * 0.5f, 0});
            BoxCollider& sense = car.AddComponent<BoxCollider>();
            sense.setSize(ct.sensing);
            sense.setCenter({0, ct.sensing.y * 0.5f, (ct.size.z + ct.sensing.z) * 0.5f});
            sense.setIsTrigger(true);
            car.AddComponent<Traffic>().gpm = &gpm;
            car.AddComponent<StraightTraffic>();
            PathMover& mover = car.AddComponent<PathMover>();
            mover.speed = ct.speed;
            mover.SetPath(&path.transform());
            // The wheels' hubs turn with the car; the car's model draws the tyres.
            for (int w = 0; w < 4; ++w) {
                GameObject& wheel = at(s, "Wheel " + std::to_string(w + 1), &shape,
                                       {w % 2 ? 0.85f : -0.85f, 0.35f, w < 2 ? 1.3f : -1.3f});
                ConstantMotion& turn = wheel.AddComponent<ConstantMotion>();
                turn.rotation = {360, 0, 0};
                turn.onlyLooks();
            }
            made.vehicles.push_back(&car);
        }
    }

    for (std::size_t i = 0; i < plan.trams.size(); ++i) {
        const TrackCombat::TramLine& line = plan.trams[i];
        GameObject& rails = make(s, "Tram Line " + std::to_string(i + 1), &root);
        rails.transform().SetPositionAndRotation(road.point(line.at, line.offset),
                                                 Quaternion::Euler(0, road.heading(line.at) - 90.0f, 0));
        GameObject& path = make(s, "Tram Path", &rails);
        const Vector3 a = road.point(line.at, line.offset), along = road.forward(line.at);
        pathPoint(s, path, 0, a + along * line.length, ground);
        pathPoint(s, path, 1, a, ground);
        GameObject& tram = make(s, "Tram", &rails);
        tram.tag = "trafficCars";
        tram.transform().setPosition(a);
        Rigidbody& body = tram.AddComponent<Rigidbody>();
        body.setMass(20000);
        body.setIsKinematic(true);
        // The tram is held level along its line; its body (model and shell together, so what the rider
        // hits is what is drawn) leans with the land under its bogies.
        GameObject& shape = make(s, "Body", &tram);
        shape.tag = tram.tag;
        shape.AddComponent<MeshRenderer>().material = "tram";
        shape.AddComponent<MeshFilter>().model = "tram";
        BoxCollider& shell = shape.AddComponent<BoxCollider>();
        shell.setSize(c.tram.size);
        shell.setCenter({0, c.tram.size.y * 0.5f, 0});
        tram.AddComponent<StraightTram>();
        GroundFollow& follow = tram.AddComponent<GroundFollow>();
        follow.body = &shape.transform();
        follow.wheelbase = c.tram.wheelbase;
        follow.groundLayers = ground;
        PathMover& mover = tram.AddComponent<PathMover>();
        mover.speed = c.tram.speed;
        mover.faceTravelDirection = false;
        mover.SetPath(&path.transform());
        made.trams.push_back(&tram);
    }

    for (std::size_t i = 0; i < plan.grenades.size(); ++i) {
        const TrackCombat::GrenadeSpot& g = plan.grenades[i];
        GameObject& spot = make(s, "Grenade Spot " + std::to_string(i + 1), &root);
        GameObject& grenade = make(s, "Grenade", &spot, false);
        grenade.transform().setPosition(road.point(g.at, g.offset));
        grenade.AddComponent<GroundSnap>().groundLayers = ground;
        grenade.GetComponent<GroundSnap>()->height = 0.15f;
        grenade.AddComponent<MeshRenderer>().material = "grenade";
        grenade.AddComponent<MeshFilter>().model = "grenade";
        Grenade& fuse = grenade.AddComponent<Grenade>();
        fuse.delayTime = c.grenade.delayTime;
        fuse.blastRadius = c.grenade.blastRadius;
        fuse.blastForce = c.grenade.blastForce;
        fuse.explosionEffect = effect("Explosion", {1.0f, 0.55f, 0.15f, 1});
        const float tripAt = std::max(0.0f, g.at - c.grenade.tripAhead);
        GameObject& wire = make(s, "Trip Wire", &spot);
        TrackBox box = road.gate(tripAt, data.roadWidth + 8.0f, 6.0f, 3.0f);
        wire.transform().SetPositionAndRotation(box.center, Quaternion::Euler(0, box.heading, 0));
        BoxCollider& trip = wire.AddComponent<BoxCollider>();
        trip.setSize(box.size);
        trip.setIsTrigger(true);
        GameObject* armedGrenade = &grenade;
        wire.AddComponent<TripWire>().onTrip.push_back([armedGrenade] { armedGrenade->SetActive(true); });
        made.grenades.push_back(&grenade);
    }

    if (plan.hasBoats) {
        const TrackCombat::Boats& b = plan.boats;
        GameObject& lake = make(s, "Boat Lake", &root);
        const Vector3 centre = road.point(b.at, b.offset);
        lake.transform().setPosition(centre);
        // The land holds a bowl for the water, a little wider than the boats' loops: its floor lies a full
        // depth under the water, so the lake (its loops and docks go with it) settles that far above it.
        const float waterRadius = b.radius * 1.15f;
        if (!geometry->dig({centre, waterRadius, c.lakeDepth}))
            eng::Debug::LogWarning("The land of " + data.file + " was built before its lake was dug");
        GroundSnap& level = lake.AddComponent<GroundSnap>();
        level.groundLayers = ground;
        level.height = c.lakeDepth;
        GameObject& water = make(s, "Water", &lake);
        water.AddComponent<MeshFilter>().mesh = TrackMeshes::pond(Vector3::zero(), waterRadius);
        water.AddComponent<MeshRenderer>().material = "water";
        GameObject& paths = make(s, "Boat Paths", &lake);
        for (int k = 0; k < b.paths; ++k) {
            float share = static_cast<float>(k) / static_cast<float>(std::max(1, b.paths - 1));
            made.boatPaths.push_back(&loop(s, paths, "Boat Path " + std::to_string(k + 1), centre,
                                           b.radius * (0.35f + 0.5f * share), 0.7f * static_cast<float>(k), 10, k % 2 == 0));
        }
        GameObject& routes = make(s, "Follower Paths", &lake);
        for (int k = 0; k < b.followerPaths; ++k)
            made.followerPaths.push_back(&loop(s, routes, "Follower Path " + std::to_string(k + 1), centre,
                                               b.radius * (0.5f + 0.4f * static_cast<float>(k) / static_cast<float>(b.followerPaths)),
                                               1.3f * static_cast<float>(k), 6, k % 2 == 1));
        auto boat = [this](const char* name, const CombatSettings::Boat& size) {
            return Prefab{name, [name, size](GameObject& root) {
                              root.transform().setLocalScale(Vector3::one() * size.scale);
                              root.AddComponent<MeshRenderer>().material = name;
                              // The model of the same name, as files spell it: "boat_small" is "boat-small".
                              std::string model = name;
                              std::replace(model.begin(), model.end(), '_', '-');
                              root.AddComponent<MeshFilter>().model = model;
                              PathMover& mover = root.AddComponent<PathMover>();
                              mover.speed = size.speed;
                              mover.setEnabled(!size.follow);
                              MyWayPoint& follower = root.AddComponent<MyWayPoint>();
                              follower.speed = size.speed;
                              follower.minDistance = 3.0f;
                              follower.go = size.follow;
                          }};
        };
        GameObject& docks = make(s, "Boat Spawners", &lake);
        GameObject& wire = make(s, "Boat Trip Wire", &root);  // on the road, not with the lake
        const float tripAt = data.playerStart() + 25.0f;
        TrackBox box = road.gate(tripAt, data.roadWidth + 8.0f, 6.0f, 3.0f);
        wire.transform().SetPositionAndRotation(box.center, Quaternion::Euler(0, box.heading, 0));
        BoxCollider& trip = wire.AddComponent<BoxCollider>();
        trip.setSize(box.size);
        trip.setIsTrigger(true);
        TripWire& launch = wire.AddComponent<TripWire>();
        for (int k = 0; k < b.spawners; ++k) {
            float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(b.spawners);
            GameObject& dock = make(s, "Spawner " + std::to_string(k + 1), &docks);
            dock.transform().SetPositionAndRotation(centre + Vector3{std::sin(a), 0, std::cos(a)} * (b.radius * 0.6f),
                                                    Quaternion::Euler(0, a * 180.0f / kPi + 90.0f, 0));
            respawnerScript& r = dock.AddComponent<respawnerScript>();
            r.gpm = &gpm;
            r.smallBoat = boat("boat_small", c.small);
            r.mediumBoat = boat("boat_medium", c.medium);
            r.largeBoat = boat("boat_large", c.large);
            r.path = made.boatPaths;
            r.myWaypoint = made.followerPaths;
            respawnerScript* spawner = &r;
            launch.onTrip.push_back([spawner] { spawner->respawn(); });
            made.spawners.push_back(&r);
        }
    }
    return made;
}

#include "scenes/TrackBuilder.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/core/Application.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/nav/NavArea.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "opponents/Drovak_AIBrakeZone.hpp"
#include "opponents/Drovak_AIBrakeZonesContainer.hpp"
#include "opponents/Drovak_AIWaypointsContainer.hpp"
#include "race/CheckPoints.hpp"
#include "race/DestinationPoint.hpp"
#include "race/PlayerCheckPoints.hpp"
#include "race/WaypointsManager.hpp"
#include "scenes/TrackBox.hpp"
#include "scenes/TrackData.hpp"
#include "scenes/TrackGeometry.hpp"
#include "scenes/TrackMeshes.hpp"
#include "scenes/TrackRoad.hpp"
#include "scenes/TrackTerrain.hpp"

using eng::GameObject;
using eng::Quaternion;
using eng::Transform;
using eng::Vector3;

namespace {

// Names are made by hand rather than through printf: a track has hundreds of waypoints, and the
// formatted print costs far more than the object it names.
std::string withNumber(const char* name, std::size_t n, int minDigits) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const std::size_t count = static_cast<std::size_t>(end - digits);
    const std::size_t pad = static_cast<std::size_t>(std::max(0, minDigits - static_cast<int>(count)));
    const std::size_t length = std::strlen(name);
    // Made at its full length at once, padding zeros included: one allocation at most.
    std::string out(length + 1 + pad + count, '0');
    std::memcpy(out.data(), name, length);
    out[length] = ' ';
    std::memcpy(out.data() + length + 1 + pad, digits, count);
    return out;
}

std::string numbered(const char* name, std::size_t i) { return withNumber(name, i + 1, 1); }

std::string waypointName(const char* name, std::size_t i) { return withNumber(name, i, 3); }

void place(Transform& t, Vector3 position, float heading) {
    t.setLocalPosition(position);
    t.setLocalRotation(Quaternion::Euler(0.0f, heading, 0.0f));
}

// Stations from `from` to `to`, about `spacing` apart, both ends included.
std::vector<float> spread(float from, float to, float spacing) {
    int n = std::max(1, static_cast<int>(std::ceil((to - from) / spacing)));
    std::vector<float> out;
    for (int i = 0; i <= n; ++i) out.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n));
    return out;
}

}  // namespace

std::string TrackBuilder::fileName(int trackIndex) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "tracks/track_%02d.json", trackIndex);
    return buf;
}

TrackData TrackBuilder::load(int trackIndex) {
    eng::DataFile file;
    return load(trackIndex, file);
}

TrackData TrackBuilder::load(int trackIndex, eng::DataFile& file) {
    file = eng::DataFile::load(fileName(trackIndex));
    TrackData data = TrackData::Parse(file);
    // A file copied from another track and not renumbered would put two tracks at one index.
    if (data.index != trackIndex) file.root()["index"].fail(std::to_string(trackIndex) + " (this file's own track number)");
    return data;
}

GameObject& TrackBuilder::child(GameObject& parent, std::string name) {
    return parent.scene().CreateGameObject(std::move(name), &parent.transform());
}

GameObject& TrackBuilder::trigger(GameObject& parent, std::string name, const std::string& tag, const TrackBox& box) {
    GameObject& go = child(parent, std::move(name));
    go.tag = tag;
    place(go.transform(), box.center, box.heading);
    auto& collider = go.AddComponent<eng::BoxCollider>();
    collider.setIsTrigger(true);
    collider.setSize(box.size);
    return go;
}

TrackObjects TrackBuilder::buildLight(GameObject& levelRoot, const TrackData& data) {
    return buildLight(levelRoot, std::make_shared<const TrackData>(data));
}

TrackObjects TrackBuilder::buildLight(GameObject& levelRoot, const std::shared_ptr<const TrackData>& data) {
    TrackObjects out;
    out.root = &levelRoot;
    const TrackRoad road(*data);
    levelRoot.AddComponent<TrackGeometry>(data);
    buildGrid(out, *data, road);
    out.mudSurface = &child(levelRoot, "Surface Mud");
    out.snowSurface = &child(levelRoot, "Surface Snow");
    out.mudSurface->SetActive(false);
    out.snowSurface->SetActive(false);
    buildGates(out, *data, road);
    buildWaypoints(out, *data, road);
    buildBrakeZones(out, *data, road);
    buildFeatures(out, *data, road);
    return out;
}

void TrackBuilder::buildGrid(TrackObjects& out, const TrackData& data, const TrackRoad& road) {
    auto slot = [&](const std::string& name, TrackData::Slot s) -> GameObject& {
        GameObject& go = child(*out.root, name);
        float station = data.grid.station + s.along;
        place(go.transform(), road.point(station, s.lateral) + Vector3::up() * data.grid.spawnHeight, road.heading(station));
        return go;
    };
    out.startPoint = &slot("Start Point", data.grid.player);
    for (std::size_t i = 0; i < data.grid.opponents.size(); ++i) out.grid.push_back(&slot(numbered("Grid", i), data.grid.opponents[i]));
}

void TrackBuilder::buildGates(TrackObjects& out, const TrackData& data, const TrackRoad& road) {
    auto gate = [&](const TrackData::Gates& g, float at) { return road.gate(at, g.width, g.height, g.depth); };
    out.finish = &trigger(*out.root, "Finish", "Finish", gate(data.finish, data.finish.at.front()));
    out.finish->AddComponent<PlayerCheckPoints>();
    GameObject& markers = child(*out.root, "Markers");
    for (std::size_t i = 0; i < data.markers.at.size(); ++i) {
        out.markers.push_back(&trigger(markers, numbered("Marker", i), "Item", gate(data.markers, data.markers.at[i])));
        out.markers.back()->AddComponent<PlayerCheckPoints>();
    }
    GameObject& checkpoints = child(*out.root, "CheckPoints");
    for (std::size_t i = 0; i < data.checkpoints.at.size(); ++i) {
        out.checkpoints.push_back(
            &trigger(checkpoints, numbered("CheckPoint", i), "CheckPoint", gate(data.checkpoints, data.checkpoints.at[i])));
        out.checkpoints.back()->AddComponent<CheckPoints>();
    }
    buildGateModels(out, data, road);
}

// What a rider sees of the gates: an arch over the finish line, a gate over the grid, a flag at each edge of
// the road at every checkpoint. They stand on the road under the triggers and touch nothing.
void TrackBuilder::buildGateModels(TrackObjects& out, const TrackData& data, const TrackRoad& road) {
    const float span = data.roadWidth + 4.0f;
    auto standing = [&](GameObject& parent, std::string name, const std::string& model, Vector3 at, float heading,
                        float widthScale) {
        GameObject& o = child(parent, std::move(name));
        place(o.transform(), at, heading);
        o.transform().setLocalScale({widthScale, 1.0f, 1.0f});
        o.AddComponent<eng::MeshFilter>().model = model;
        o.AddComponent<eng::MeshRenderer>();
    };
    const float archScale = span / kGateModelSpan;
    const float finishAt = data.finish.at.front();
    standing(*out.root, "Finish Arch", "finish-arch", road.centre(finishAt), road.heading(finishAt), archScale);
    const float startAt = data.grid.station + 6.0f;
    standing(*out.root, "Start Gate", "start-gate", road.centre(startAt), road.heading(startAt), archScale);
    GameObject& flags = child(*out.root, "CheckPoint Flags");
    for (float at : data.checkpoints.at)
        for (float side : {-1.0f, 1.0f})
            standing(flags, side < 0 ? "Flag Left" : "Flag Right", "checkpoint-flag", road.point(at, side * span * 0.5f),
                     road.heading(at), 1.0f);
}

// Trees, rocks, fences, signs and buildings from the track file, on the land, under each mode's surface (its
// own models for snow). Only the window draws them and nothing collides with them, so headless runs skip them.
void TrackBuilder::buildScenery(GameObject& root, const TrackData& data, const TrackRoad& road, const TrackTerrain& terrain) {
    if (eng::Application::headless || data.scenery.empty()) return;
    struct Pair { const char* surface; bool snow; };
    for (Pair p : {Pair{"Surface Mud", false}, Pair{"Surface Snow", true}}) {
        Transform* parent = root.transform().Find(p.surface);
        if (!parent) continue;
        GameObject& group = child(parent->gameObject(), "Scenery");
        for (std::size_t i = 0; i < data.scenery.size(); ++i) {
            const TrackData::Prop& prop = data.scenery[i];
            Vector3 at = road.point(prop.at, prop.offset);
            at.y = terrain.heightAt(at.x, at.z);
            GameObject& o = child(group, numbered("Prop", i));
            place(o.transform(), at, prop.heading);
            o.transform().setLocalScale({prop.scale, prop.scale, prop.scale});
            o.AddComponent<eng::MeshFilter>().model = p.snow ? prop.snowModel : prop.model;
            o.AddComponent<eng::MeshRenderer>();
        }
    }
}

// The ranking runs from the road's start to the finish line, so every racer starts on its first segment
// and the last waypoint is the line itself. The opponents' loop starts just ahead of the grid and runs
// on past the finish, so a car never turns back towards the loop's first point before it has finished.
void TrackBuilder::buildWaypoints(TrackObjects& out, const TrackData& data, const TrackRoad& road) {
    out.rankWaypoints = &child(*out.root, "Waypoints");
    for (float s : spread(0.0f, data.finish.at.front(), data.waypoints.rankSpacing)) {
        GameObject& w = child(*out.rankWaypoints, waypointName("Waypoint", out.rankPoints.size()));
        place(w.transform(), road.centre(s), road.heading(s));
        out.rankPoints.push_back(&w.transform());
    }
    out.rankWaypoints->AddComponent<WaypointsManager>().roadWidth = road.width();

    out.opponentWaypoints = &child(*out.root, "Opponent Waypoints");
    float first = data.grid.station + data.waypoints.opponentSpacing;
    float last = data.finish.at.front() + data.waypoints.opponentRunOut;
    for (float s : spread(first, last, data.waypoints.opponentSpacing)) {
        GameObject& w = child(*out.opponentWaypoints, waypointName("Opponent Waypoint", out.opponentPoints.size()));
        place(w.transform(), road.centre(s), road.heading(s));
        out.opponentPoints.push_back(&w.transform());
    }
    out.opponentWaypoints->AddComponent<Drovak_AIWaypointsContainer>().waypoints = out.opponentPoints;
}

void TrackBuilder::buildBrakeZones(TrackObjects& out, const TrackData& data, const TrackRoad& road) {
    out.brakeZoneList = &child(*out.root, "Brake Zones");
    for (std::size_t i = 0; i < data.brakeZones.size(); ++i) {
        const TrackData::BrakeZone& z = data.brakeZones[i];
        TrackBox box = road.cover(z.from, z.to, data.brakeZoneMargin, 8.0f);
        out.brakeZones.push_back(&trigger(*out.brakeZoneList, numbered("Brake Zone", i), "Untagged", box));
        out.brakeZones.back()->AddComponent<Drovak_AIBrakeZone>().targetSpeed = z.targetSpeed;
    }
    auto& list = out.brakeZoneList->AddComponent<Drovak_AIBrakeZonesContainer>();
    for (GameObject* z : out.brakeZones) list.brakeZones.push_back(z->GetComponent<Drovak_AIBrakeZone>());
}

// Jumps are part of the road's height; their objects only mark the lips (for cameras and the autopilot).
// A pond's trigger stands on the road's height here and settles onto the land in the heavy build.
void TrackBuilder::buildFeatures(TrackObjects& out, const TrackData& data, const TrackRoad& road) {
    GameObject& jumps = child(*out.root, "Jumps");
    for (std::size_t i = 0; i < data.jumps.size(); ++i) {
        float lip = data.jumps[i].at + data.jumps[i].rampLength;
        GameObject& j = child(jumps, numbered("Jump", i));
        place(j.transform(), road.centre(lip), road.heading(lip));
        out.jumps.push_back(&j);
        if (WaypointsManager* ranks = out.rankWaypoints ? out.rankWaypoints->GetComponent<WaypointsManager>() : nullptr)
            ranks->kickers.push_back(road.centre(lip));
    }
    GameObject& zones = child(*out.root, "Deadly Zones");
    for (std::size_t i = 0; i < data.deadlyZones.size(); ++i) {
        const TrackData::DeadlyZone& d = data.deadlyZones[i];
        TrackBox box;
        box.center = road.point(d.at, d.offset);
        box.heading = road.heading(d.at);
        box.size = {2 * d.radius, d.depth + 2.5f, 2 * d.radius};
        out.deadlyZones.push_back(&trigger(zones, numbered("Pond", i), "boom", box));
        out.deadlyZones.back()->AddComponent<DestinationPoint>();
    }
}

void TrackBuilder::buildHeavy(GameObject& root, const TrackData& data, const TrackRoad& road,
                              const std::shared_ptr<const TrackTerrain>& terrain) {
    buildLand(root, data, *terrain);
    buildWalls(root, data, *terrain);
    buildSurfaces(root, data, road);
    settlePonds(root, data, road, *terrain);
    buildScenery(root, data, road, *terrain);
    buildDrivableArea(root, data, terrain);
}

void TrackBuilder::buildLand(GameObject& root, const TrackData& data, const TrackTerrain& terrain) {
    GameObject& land = child(root, "Terrain");
    land.tag = "ground";
    land.layer = groundLayer;
    land.transform().setLocalPosition({terrain.origin().x, 0.0f, terrain.origin().z});
    land.AddComponent<eng::TerrainCollider>().setHeights(terrain.columns(), terrain.rows(), terrain.heights(),
                                                         terrain.sizeX(), terrain.sizeZ());
    // Nothing is drawn in headless runs; the land's mesh is the biggest thing a track makes.
    if (eng::Application::headless) return;
    auto mesh = TrackMeshes::terrain(terrain);
    // The mesh is in world units from the grid's first sample; the object sits there already.
    for (Vector3& v : mesh->vertices) v = v - Vector3{terrain.origin().x, 0.0f, terrain.origin().z};
    land.AddComponent<eng::MeshFilter>().mesh = std::move(mesh);
    auto& renderer = land.AddComponent<eng::MeshRenderer>();
    renderer.material = "terrain";
    renderer.color = data.terrain.color;
}

// Four tall boxes just outside the land's edge close the world; the land already climbs towards them.
void TrackBuilder::buildWalls(GameObject& root, const TrackData& data, const TrackTerrain& terrain) {
    GameObject& walls = child(root, "Walls");
    const float thick = 4.0f;
    const float bottom = terrain.minHeight() - 10.0f, top = terrain.maxHeight() + data.terrain.wallHeight;
    const Vector3 o = terrain.origin();
    const float sx = terrain.sizeX(), sz = terrain.sizeZ(), midY = (bottom + top) * 0.5f, h = top - bottom;
    struct Side { const char* name; Vector3 centre, size; };
    const Side sides[] = {
        {"Wall West", {o.x - thick * 0.5f, midY, o.z + sz * 0.5f}, {thick, h, sz + 2 * thick}},
        {"Wall East", {o.x + sx + thick * 0.5f, midY, o.z + sz * 0.5f}, {thick, h, sz + 2 * thick}},
        {"Wall South", {o.x + sx * 0.5f, midY, o.z - thick * 0.5f}, {sx + 2 * thick, h, thick}},
        {"Wall North", {o.x + sx * 0.5f, midY, o.z + sz + thick * 0.5f}, {sx + 2 * thick, h, thick}},
    };
    for (const Side& s : sides) {
        GameObject& w = child(walls, s.name);
        w.transform().setLocalPosition(s.centre);
        w.AddComponent<eng::BoxCollider>().setSize(s.size);
    }
}

// Each mode has its own road object under its surface (only the chosen one is ever active): the same
// shape, each with its own look, grip and tag.
void TrackBuilder::buildSurfaces(GameObject& root, const TrackData& data, const TrackRoad& road) {
    auto mesh = TrackMeshes::road(data, road);
    struct Pair { const char* name; const TrackData::Surface* surface; };
    for (Pair p : {Pair{"Surface Mud", &data.mud}, Pair{"Surface Snow", &data.snow}}) {
        Transform* parent = root.transform().Find(p.name);
        if (!parent) continue;
        GameObject& r = child(parent->gameObject(), "Road");
        r.tag = p.surface->tag;
        r.layer = groundLayer;
        auto& collider = r.AddComponent<eng::MeshCollider>();
        collider.setMesh(*mesh);
        collider.setFriction(p.surface->friction);
        r.AddComponent<eng::MeshFilter>().mesh = mesh;
        auto& renderer = r.AddComponent<eng::MeshRenderer>();
        renderer.material = p.surface->material;
        renderer.color = p.surface->color;
    }
}

// The pond's trigger sits on the pond's floor and reaches a little above the land around it, and the
// water is drawn at the rim.
void TrackBuilder::settlePonds(GameObject& root, const TrackData& data, const TrackRoad& road, const TrackTerrain& terrain) {
    Transform* zones = root.transform().Find("Deadly Zones");
    if (!zones) return;
    for (std::size_t i = 0; i < data.deadlyZones.size() && i < static_cast<std::size_t>(zones->childCount()); ++i) {
        const TrackData::DeadlyZone& d = data.deadlyZones[i];
        Vector3 c = road.point(d.at, d.offset);
        float floor = terrain.heightAt(c.x, c.z);
        float rim = floor + d.depth;
        Transform& zone = *zones->GetChild(static_cast<int>(i));
        const float bottom = floor - 1.0f, top = rim + 1.5f, mid = (bottom + top) * 0.5f;
        zone.setLocalPosition({c.x, mid, c.z});
        if (auto* box = zone.gameObject().GetComponent<eng::BoxCollider>()) box->setSize({2 * d.radius, top - bottom, 2 * d.radius});
        GameObject& water = child(zone.gameObject(), "Water");
        water.transform().setLocalPosition({0.0f, rim - 0.3f - mid, 0.0f});
        water.AddComponent<eng::MeshFilter>().mesh = TrackMeshes::pond(Vector3::zero(), d.radius * 1.1f);
        water.AddComponent<eng::MeshRenderer>().material = "water";
    }
}

// Opponents steer through a navigation agent that must stand on a walkable area: the whole land inside
// the walls is walkable, so a car that runs wide still finds its way back to the road.
void TrackBuilder::buildDrivableArea(GameObject& root, const TrackData& data, const std::shared_ptr<const TrackTerrain>& terrain) {
    GameObject& area = child(root, "Drivable Area");
    auto& nav = area.AddComponent<eng::NavArea>();
    Vector3 o = terrain->origin();
    nav.AddRectangle({o.x, o.z}, {o.x + terrain->sizeX(), o.z + terrain->sizeZ()});
    nav.verticalReach = data.waypoints.navReach;
    nav.setHeightSampler([terrain](float x, float z) { return terrain->heightAt(x, z); });
}

std::vector<TrackObjects> TrackBuilder::buildAll(eng::Scene& scene, Transform* parent, int onlyTrack) {
    std::vector<TrackObjects> out;
    for (int i = 0; i < kTrackCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Track %02d", i);
        if (onlyTrack >= 0 && i != onlyTrack) {
            GameObject& root = scene.CreateGameObject(name, parent);
            root.SetActive(false);
            out.emplace_back().root = &root;
            continue;
        }
        eng::DataFile file;
        auto data = std::make_shared<const TrackData>(load(i, file));
        GameObject& root = scene.CreateGameObject(name, parent);
        root.SetActive(false);
        out.push_back(buildLight(root, data));
        out.back().file = std::move(file);
    }
    return out;
}

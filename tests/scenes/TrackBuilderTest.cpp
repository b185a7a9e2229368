// Building tracks into a scene: the light objects at once (grid, triggers, waypoints), the heavy ones
// (land, road surfaces, walls, drivable area) at the first activation only; the road is solid "ground"
// at its own height all along, the land lies under it and rises beside it, and walls close the world.
#include <gtest/gtest.h>

#include <cmath>

#include "TrackDesign.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/nav/NavArea.hpp"
#include "platform/nav/NavWorld.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "opponents/Drovak_AIBrakeZone.hpp"
#include "opponents/Drovak_AIBrakeZonesContainer.hpp"
#include "opponents/Drovak_AIWaypointsContainer.hpp"
#include "race/CheckPoints.hpp"
#include "race/DestinationPoint.hpp"
#include "race/PlayerCheckPoints.hpp"
#include "race/WaypointsManager.hpp"
#include "scenes/TrackGeometry.hpp"
#include "scenes/TrackRoad.hpp"
#include "scenes/TrackTerrain.hpp"

using namespace eng;
using trackdesign::tracks;

namespace {

struct TrackBuilderTest : ::testing::Test {
    Engine engine;

    void SetUp() override {
        engine.registerScene("Tracks", [](Scene&) {});
        engine.loadSceneNow("Tracks");
    }

    TrackObjects build(int index) {
        GameObject& root = engine.activeScene().CreateGameObject("Track");
        root.SetActive(false);
        return TrackBuilder::buildLight(root, tracks()[index]);
    }

    // The track shown as the level set-up shows it: the root, then one surface.
    void activate(const TrackObjects& t, bool snow = false) {
        t.root->SetActive(true);
        (snow ? t.snowSurface : t.mudSurface)->SetActive(true);
    }

    static int childrenNamed(const GameObject& root, const std::string& name) {
        int n = 0;
        for (Transform* c : root.transform().children()) n += c->gameObject().name == name;
        return n;
    }
};

float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST_F(TrackBuilderTest, LightBuildPlacesTheGridTriggersAndWaypointsButNoLand) {
    for (int index : {0, 7, 15}) {
        SCOPED_TRACE(index);
        const TrackData& data = tracks()[index];
        TrackRoad road(data);
        TrackObjects t = build(index);
        EXPECT_FALSE(t.root->GetComponent<TrackGeometry>()->built());
        EXPECT_EQ(childrenNamed(*t.root, "Terrain"), 0);

        // The player starts on the road facing along it, the four opponents on the grid ahead.
        Vector3 start = t.startPoint->transform().position();
        Vector3 onRoad = road.centre(data.playerStart());
        EXPECT_NEAR(flatDistance(start, onRoad), 0.0f, 0.01f);
        EXPECT_NEAR(start.y, onRoad.y + data.grid.spawnHeight, 0.01f);
        EXPECT_LT(Vector3::Angle(t.startPoint->transform().forward(), road.forward(data.playerStart())), 0.1f);
        ASSERT_EQ(t.grid.size(), 4u);
        for (GameObject* slot : t.grid) {
            Vector3 p = slot->transform().position();
            EXPECT_LT(road.nearest(p.x, p.z, 20).distance, data.roadWidth * 0.5f - 1.0f);
            EXPECT_GT(road.nearest(p.x, p.z, 20).station, data.playerStart());
        }

        // Each trigger has its tag, its volume and the component that acts on it.
        auto isTrigger = [](GameObject* g, const char* tag) {
            auto* box = g->GetComponent<BoxCollider>();
            return g->tag == tag && box && box->isTrigger();
        };
        EXPECT_TRUE(isTrigger(t.finish, "Finish"));
        EXPECT_NE(t.finish->GetComponent<PlayerCheckPoints>(), nullptr);
        ASSERT_EQ(t.markers.size(), data.markers.at.size());
        for (GameObject* m : t.markers) EXPECT_TRUE(isTrigger(m, "Item") && m->GetComponent<PlayerCheckPoints>());
        ASSERT_EQ(t.checkpoints.size(), data.checkpoints.at.size());
        for (GameObject* c : t.checkpoints) EXPECT_TRUE(isTrigger(c, "CheckPoint") && c->GetComponent<CheckPoints>());
        ASSERT_EQ(t.deadlyZones.size(), data.deadlyZones.size());
        for (GameObject* d : t.deadlyZones) EXPECT_TRUE(isTrigger(d, "boom") && d->GetComponent<DestinationPoint>());
        ASSERT_EQ(t.brakeZones.size(), data.brakeZones.size());
        auto& zoneList = *t.brakeZoneList->GetComponent<Drovak_AIBrakeZonesContainer>();
        ASSERT_EQ(zoneList.brakeZones.size(), data.brakeZones.size());
        for (std::size_t i = 0; i < t.brakeZones.size(); ++i) {
            EXPECT_TRUE(t.brakeZones[i]->GetComponent<BoxCollider>()->isTrigger());
            EXPECT_EQ(zoneList.brakeZones[i], t.brakeZones[i]->GetComponent<Drovak_AIBrakeZone>());
            EXPECT_EQ(zoneList.brakeZones[i]->targetSpeed, data.brakeZones[i].targetSpeed);
        }
        EXPECT_EQ(t.jumps.size(), data.jumps.size());
        EXPECT_EQ(t.opponentWaypoints->GetComponent<Drovak_AIWaypointsContainer>()->waypoints, t.opponentPoints);

        // Ranking waypoints: the road's start to the finish line, in order, nothing else below them.
        ASSERT_GE(t.rankPoints.size(), 2u);
        EXPECT_EQ(t.rankWaypoints->transform().childCount(), static_cast<int>(t.rankPoints.size()));
        EXPECT_NEAR(flatDistance(t.rankPoints.front()->position(), road.centre(0)), 0.0f, 0.01f);
        EXPECT_NEAR(flatDistance(t.rankPoints.back()->position(), road.centre(data.finish.at.front())), 0.0f, 0.01f);
        float previous = -1;
        for (Transform* w : t.rankPoints) {
            EXPECT_EQ(w->childCount(), 0);
            float s = road.nearest(w->position().x, w->position().z, 5).station;
            EXPECT_GT(s, previous);
            EXPECT_LE(s - previous, data.waypoints.rankSpacing + 0.01f);
            previous = s;
        }
        // The opponents' loop: ahead of the grid to past the finish, in order.
        float first = road.nearest(t.opponentPoints.front()->position().x, t.opponentPoints.front()->position().z, 5).station;
        float last = road.nearest(t.opponentPoints.back()->position().x, t.opponentPoints.back()->position().z, 5).station;
        EXPECT_GT(first, data.grid.station);
        EXPECT_NEAR(last, data.finish.at.front() + data.waypoints.opponentRunOut, 0.5f);
        for (std::size_t i = 1; i < t.opponentPoints.size(); ++i)
            EXPECT_NEAR(Vector3::Distance(t.opponentPoints[i]->position(), t.opponentPoints[i - 1]->position()),
                        data.waypoints.opponentSpacing, 1.0f);
    }
}

TEST_F(TrackBuilderTest, HeavyPartsAreBuiltAtTheFirstActivationOnly) {
    TrackObjects t = build(3);
    activate(t);
    auto* geometry = t.root->GetComponent<TrackGeometry>();
    ASSERT_TRUE(geometry->built());
    Transform* land = t.root->transform().Find("Terrain");
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->gameObject().tag, "ground");
    EXPECT_NE(land->gameObject().GetComponent<TerrainCollider>(), nullptr);
    EXPECT_EQ(t.root->transform().Find("Walls")->childCount(), 4);
    for (GameObject* surface : {t.mudSurface, t.snowSurface}) {
        Transform* road = surface->transform().Find("Road");
        ASSERT_NE(road, nullptr);
        EXPECT_GT(road->gameObject().GetComponent<MeshCollider>()->triangles().size(), 1000u);
    }
    EXPECT_NE(t.root->GetComponentInChildren<NavArea>(), nullptr);

    t.root->SetActive(false);
    t.root->SetActive(true);
    EXPECT_EQ(childrenNamed(*t.root, "Terrain"), 1);
    EXPECT_EQ(childrenNamed(*t.root, "Walls"), 1);
}

// The ranking manager wakes with its track and then lists exactly the track's waypoints, start to finish.
TEST_F(TrackBuilderTest, TheShownTracksRankingManagerListsItsWaypointsInOrder) {
    TrackObjects a = build(4), b = build(5);
    activate(b);
    engine.step(1.0 / 60);
    ASSERT_EQ(WaypointsManager::instance, b.rankWaypoints->GetComponent<WaypointsManager>());
    EXPECT_EQ(WaypointsManager::instance->waypoints, b.rankPoints);
    EXPECT_FALSE(a.root->GetComponent<TrackGeometry>()->built());
}

// The reset probe and the wheels see the road as "ground" at the road's own height, on either surface.
TEST_F(TrackBuilderTest, ARayDownOntoTheRoadHitsGroundAtTheRoadHeightAllAlong) {
    for (int index = 0; index < TrackBuilder::kTrackCount; ++index) {
        SCOPED_TRACE(tracks()[index].file);
        TrackObjects t = build(index);
        activate(t, index % 2 == 1);
        const TrackRoad& road = *t.root->GetComponent<TrackGeometry>()->road();
        const float half = tracks()[index].roadWidth * 0.5f - 0.2f;
        int misses = 0;
        for (float s = 0; s < road.length(); s += 7.0f)
            for (float lateral : {-half, 0.0f, half}) {
                Vector3 p = road.point(s, lateral);
                RaycastHit hit;
                bool found = Physics::Raycast(p + Vector3::up() * 5.0f, Vector3::down(), hit, 20.0f);
                if (!found || hit.gameObject->tag != "ground" || std::fabs(hit.point.y - p.y) > 0.05f) ++misses;
                if (misses == 1 && (!found || std::fabs(hit.point.y - p.y) > 0.05f))
                    ADD_FAILURE() << "at " << s << " / " << lateral << ": " << (found ? hit.point.y - p.y : -999.0f);
            }
        EXPECT_EQ(misses, 0);
        t.root->SetActive(false);
    }
}

TEST_F(TrackBuilderTest, LandLiesUnderTheRoadAndRisesGentlyBesideIt) {
    for (int index = 0; index < TrackBuilder::kTrackCount; ++index) {
        const TrackData& data = tracks()[index];
        SCOPED_TRACE(data.file);
        TrackRoad road(data);
        TrackTerrain land(data, road);
        const float half = data.roadWidth * 0.5f, verge = data.terrain.verge;
        float worstUnder = -INFINITY, steepestFall = -INFINITY, rise = 0;
        int sides = 0;
        for (float s = 0; s < road.length(); s += 3.0f) {
            // Under the surface and its sloped verges the land never comes up through the road.
            for (float l = -(half + verge); l <= half + verge; l += 1.0f) {
                Vector3 p = road.point(s, l);
                float surface = road.height(s) - data.terrain.depth * 0.75f * std::clamp((std::fabs(l) - half) / verge, 0.0f, 1.0f);
                worstUnder = std::max(worstUnder, land.heightAt(p.x, p.z) - surface);
            }
            // 30 m out the land has mostly risen above the road, and where it lies lower it slopes
            // down gently: a car that runs wide drives on, it does not drop off (ponds aside).
            for (float l : {-30.0f, 30.0f}) {
                Vector3 p = road.point(s, l);
                bool pond = false;
                for (const auto& d : data.deadlyZones) pond = pond || flatDistance(p, road.point(d.at, d.offset)) < d.radius * 1.5f;
                if (pond) continue;
                float above = land.heightAt(p.x, p.z) - road.nearest(p.x, p.z, 40).height;
                steepestFall = std::max(steepestFall, -above / (30.0f - half));
                rise += above;
                ++sides;
            }
        }
        EXPECT_LT(worstUnder, -0.02f);
        EXPECT_LT(steepestFall, 0.08f);
        EXPECT_GT(rise / static_cast<float>(sides), 0.5f);
    }
}

TEST_F(TrackBuilderTest, WallsCloseTheWorldAroundTheWholeRoad) {
    for (int index : {0, 10, 15}) {
        TrackObjects t = build(index);
        activate(t);
        const TrackRoad& road = *t.root->GetComponent<TrackGeometry>()->road();
        const TrackTerrain& land = *t.root->GetComponent<TrackGeometry>()->terrain();
        // Rays level with the road, out to the four sides, all meet a wall (or rising land) before 3 km.
        // On the layers the opponents' obstacle rays test, the land and road are not there.
        const int obstacles = ~(1 << TrackBuilder::groundLayer);
        for (float s = 0; s < road.length(); s += 250.0f) {
            Vector3 from = road.centre(s) + Vector3::up() * 1.5f;
            RaycastHit hit;
            for (Vector3 dir : {Vector3::right(), Vector3::left(), Vector3::forward(), Vector3::back()})
                ASSERT_TRUE(Physics::Raycast(from, dir, hit, 3000.0f)) << index << " at " << s;
            EXPECT_FALSE(Physics::Raycast(from, Vector3::down(), hit, 50.0f, obstacles)) << index << " at " << s;
        }
        Transform* walls = t.root->transform().Find("Walls");
        for (Transform* w : walls->children()) {
            Bounds b = w->gameObject().GetComponent<BoxCollider>()->bounds();
            EXPECT_GT(b.max().y, land.maxHeight() + 10.0f);
            EXPECT_LT(b.min().y, land.minHeight());
            // ... but the walls are, through the land that climbs to them: from 20 m inside, straight out.
            Vector3 out = b.center - land.origin() - Vector3{land.sizeX(), 0, land.sizeZ()} * 0.5f;
            out = std::fabs(out.x) > std::fabs(out.z) ? Vector3{out.x > 0 ? 1.0f : -1.0f, 0, 0}
                                                      : Vector3{0, 0, out.z > 0 ? 1.0f : -1.0f};
            Vector3 face = b.center - Vector3::Scale(out, b.extents);
            Vector3 from = face - out * 20.0f;
            from.y = land.minHeight();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(from, out, hit, 30.0f, obstacles)) << index << " " << w->gameObject().name;
            EXPECT_EQ(hit.collider->gameObject().name, w->gameObject().name);
        }
        t.root->SetActive(false);
    }
}

TEST_F(TrackBuilderTest, TriggersJoinThePhysicsWorldOnlyWithTheirTrack) {
    TrackObjects t = build(2);
    const TrackData& data = tracks()[2];
    TrackRoad road(data);
    Vector3 finishLine = road.centre(data.finish.at.front()) + Vector3::up();
    auto finds = [&](GameObject* target) {
        for (Collider* c : Physics::OverlapSphere(finishLine, 1.0f))
            if (&c->gameObject() == target) return true;
        return false;
    };
    EXPECT_FALSE(finds(t.finish));
    activate(t);
    EXPECT_TRUE(finds(t.finish));
    // A pond's volume sits in its dip, from below the floor to above the rim.
    for (std::size_t i = 0; i < data.deadlyZones.size(); ++i) {
        const auto& d = data.deadlyZones[i];
        Vector3 c = road.point(d.at, d.offset);
        float floor = t.root->GetComponent<TrackGeometry>()->terrain()->heightAt(c.x, c.z);
        Bounds b = t.deadlyZones[i]->GetComponent<BoxCollider>()->bounds();
        EXPECT_LT(b.min().y, floor);
        EXPECT_GT(b.max().y, floor + d.depth);
    }
}

// Opponents steer through an agent that must stand on walkable ground: every waypoint of their loop is.
TEST_F(TrackBuilderTest, TheOpponentsWholeLoopIsOnTheDrivableArea) {
    for (int index : {1, 9, 14}) {
        TrackObjects t = build(index);
        activate(t);
        NavWorld& nav = engine.activeScene().system<NavWorld>();
        for (Transform* w : t.opponentPoints)
            EXPECT_TRUE(nav.GroundAt(w->position() + Vector3::up() * 0.8f).has_value()) << index << " " << w->gameObject().name;
        t.root->SetActive(false);
        EXPECT_FALSE(nav.GroundAt(t.opponentPoints.front()->position()).has_value());
    }
}

// Objects are found by name (the level set-up, the tools), so the numbering must hold its pattern:
// waypoints from zero with three digits at least, everything else from one.
TEST_F(TrackBuilderTest, NamesNumberTheObjectsInTheirPatterns) {
    TrackObjects t = build(0);
    ASSERT_GE(t.rankPoints.size(), 11u);
    EXPECT_EQ(t.rankPoints[0]->gameObject().name, "Waypoint 000");
    EXPECT_EQ(t.rankPoints[10]->gameObject().name, "Waypoint 010");
    EXPECT_EQ(t.opponentPoints[7]->gameObject().name, "Opponent Waypoint 007");
    ASSERT_FALSE(t.grid.empty());
    EXPECT_EQ(t.grid[0]->name, "Grid 1");
    ASSERT_FALSE(t.checkpoints.empty());
    EXPECT_EQ(t.checkpoints.back()->name, "CheckPoint " + std::to_string(t.checkpoints.size()));
}

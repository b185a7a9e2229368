// The opponents drive a built track as they would in a race: from the grid along the waypoint loop, at
// the hardest level's speeds, on the longest and twistiest track, without getting stuck or lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TrackDesign.hpp"
#include "opponents/CarTuning.hpp"
#include "opponents/Drovak_AICarController.hpp"
#include "opponents/Drovak_AIWaypointsContainer.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "scenes/CarFactory.hpp"
#include "scenes/TrackGeometry.hpp"
#include "scenes/TrackOpponents.hpp"
#include "scenes/TrackRoad.hpp"

using namespace eng;

TEST(TrackDrive, FourOpponentsDriveTheLongestTrackAtTheLastLevelsPace) {
    constexpr int kTrack = 15, kLevel = 16;
    constexpr float kDistance = 2000.0f;  // metres of the race each car must cover
    Engine engine;
    engine.registerScene("Race", [](Scene&) {});
    engine.loadSceneNow("Race");
    const TrackData& data = trackdesign::tracks()[kTrack];
    GameObject& root = engine.activeScene().CreateGameObject("Track");
    root.SetActive(false);
    TrackObjects track = TrackBuilder::buildLight(root, data);
    root.SetActive(true);
    track.mudSurface->SetActive(true);
    const TrackRoad& road = *root.GetComponent<TrackGeometry>()->road();

    const CarTuning tuning = CarTuning::LoadAll().front();
    const auto racers = TrackOpponents::load().racers(1, kLevel);
    std::vector<Drovak_AICarController*> cars;
    for (int i = 0; i < 4; ++i) {
        GameObject& car = engine.activeScene().CreateGameObject(racers[i].name);
        car.transform().SetPositionAndRotation(track.grid[i]->transform().position(), track.grid[i]->transform().rotation());
        CarFactory::build(car, tuning);
        auto* ai = car.GetComponent<Drovak_AICarController>();
        ai->waypointsContainer = track.opponentWaypoints->GetComponent<Drovak_AIWaypointsContainer>();
        ai->limitSpeed = true;
        ai->maximumSpeed = racers[i].maximumSpeed;
        cars.push_back(ai);
    }

    // What a marshal would note: how far along each car got, how far it strayed, how long it stood.
    std::vector<float> reached(4, 0), strayed(4, 0), still(4, 0), longestStill(4, 0);
    auto allThere = [&] { return std::all_of(reached.begin(), reached.end(), [&](float s) { return s >= data.playerStart() + kDistance; }); };
    const double frame = 1.0 / 60.0;
    for (double t = 0; t < 150.0 && !allThere(); t += frame) {
        engine.step(frame);
        for (int i = 0; i < 4; ++i) {
            Vector3 p = cars[i]->transform().position();
            TrackRoad::Nearest n = road.nearest(p.x, p.z, 200.0f);
            ASSERT_TRUE(n.found) << racers[i].name << " left the land around the road";
            // Progress only counts along the road near the last place, so cutting across never scores.
            if (std::fabs(n.station - reached[i]) < 60.0f) reached[i] = std::max(reached[i], n.station);
            strayed[i] = std::max(strayed[i], n.distance);
            still[i] = cars[i]->carController->speed < 5.0f ? still[i] + float(frame) : 0.0f;
            longestStill[i] = std::max(longestStill[i], still[i]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(racers[i].name);
        EXPECT_GE(reached[i], data.playerStart() + kDistance);
        // Overtaking, cutting a corner or running wide takes a car off the road for a while; it is never
        // lost in the hills.
        EXPECT_LT(strayed[i], 100.0f);
        EXPECT_LT(longestStill[i], 3.0f);
    }
}

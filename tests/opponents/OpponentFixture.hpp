#pragma once
// A flat field for opponent cars: a ground box (on the ground layer, which the drivers' rays leave
// out), a walkable area over all of it, and cars made by the car builder from the "rally-hatch" tuning.
// Everything is stepped headless at 1/60 s frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opponents/CarTuning.hpp"
#include "opponents/Drovak_AICarController.hpp"
#include "opponents/Drovak_AIWaypointsContainer.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/nav/NavArea.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "scenes/CarFactory.hpp"
#include "scenes/OpponentTestTrack.hpp"

namespace opptest {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kNoGround = ~(1 << OpponentTestTrack::groundLayer);

struct FieldTest : ::testing::Test {
    eng::Engine engine;
    CarTuning tuning = CarTuning::Load("rally-hatch");

    void SetUp() override { newField(); }

    /// A fresh scene with nothing but the ground.
    void newField() {
        if (engine.sceneCount() == 0) engine.registerScene("Field", [](eng::Scene&) {});
        engine.loadSceneNow("Field");
        eng::Debug::clear();
        constexpr float size = 800.0f;
        eng::GameObject& ground = scene().CreateGameObject("Ground");
        ground.layer = OpponentTestTrack::groundLayer;
        ground.transform().setPosition({0, -0.5f, 0});
        ground.AddComponent<eng::BoxCollider>().setSize({size, 1, size});
        ground.AddComponent<eng::NavArea>().AddRectangle({-size / 2, -size / 2}, {size / 2, size / 2});
    }

    eng::Scene& scene() { return engine.activeScene(); }

    /// A car standing on the ground at `at`, facing `heading` degrees from +Z (towards +X); with a driver,
    /// the driver's rays leave the ground out.
    Drovak_CarControllerV3& car(eng::Vector3 at, float heading = 0.0f, bool withDriver = false,
                                std::string tag = "Enemy", std::string name = "Car") {
        eng::GameObject& go = scene().CreateGameObject(std::move(name));
        go.transform().SetPositionAndRotation(at + eng::Vector3::up() * tuning.RideHeight(),
                                              eng::Quaternion::Euler(0, heading, 0));
        CarFactory::Options o;
        o.tag = std::move(tag);
        o.withDriver = withDriver;
        Drovak_CarControllerV3& c = CarFactory::build(go, tuning, o);
        if (auto* ai = go.GetComponent<Drovak_AICarController>()) ai->obstacleLayers = kNoGround;
        return c;
    }

    /// A loop of waypoints at `points`.
    Drovak_AIWaypointsContainer& waypoints(std::initializer_list<eng::Vector3> points) {
        eng::GameObject& go = scene().CreateGameObject("Waypoints");
        auto& c = go.AddComponent<Drovak_AIWaypointsContainer>();
        for (eng::Vector3 p : points) {
            eng::GameObject& wp = scene().CreateGameObject("Waypoint", &go.transform());
            wp.transform().setPosition(p);
            c.waypoints.push_back(&wp.transform());
        }
        return c;
    }

    /// A box (a wall, a post, a trigger volume) centred at `at`, turned `heading` degrees.
    eng::BoxCollider& box(eng::Vector3 at, eng::Vector3 size, float heading = 0.0f, bool trigger = false,
                          eng::Transform* parent = nullptr) {
        eng::GameObject& go = scene().CreateGameObject("Box", parent);
        go.transform().SetPositionAndRotation(at, eng::Quaternion::Euler(0, heading, 0));
        auto& b = go.AddComponent<eng::BoxCollider>();
        b.setSize(size);
        b.setIsTrigger(trigger);
        return b;
    }

    void run(double seconds) { engine.run(seconds, kFrame); }
};

}  // namespace opptest

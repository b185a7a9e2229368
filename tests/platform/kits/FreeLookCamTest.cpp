/*
 * Checks that the camera rig keeps its distance from a target, and that its turning passes from
 * mouse drag to fading momentum to a slow idle turn. Input comes from VirtualInput, shared state
 * that is cleared before and after each test. The frames helper advances the engine at 60 steps a
 * second, and look gives the point the camera aims at.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/kits/FreeLookCam.hpp"

using namespace eng;

namespace {

struct FreeLookCamTest : ::testing::Test {
    Engine engine;
    FreeLookCam* rig = nullptr;
    Transform* bike = nullptr;
    void SetUp() override {
        VirtualInput::Clear();
        engine.registerScene("Stage", [this](Scene& s) {
            bike = &s.CreateGameObject("Bike").transform();
            bike->setPosition({10, 0, 0});
            rig = &s.CreateGameObject("Camera").AddComponent<FreeLookCam>();
        });
        engine.loadSceneNow("Stage");
    }
    void TearDown() override { VirtualInput::Clear(); }
    Vector3 look() const { return bike->position() + Vector3{0, rig->height, 0}; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0 / 60);
    }
};

TEST_F(FreeLookCamTest, FollowsItsTargetAtItsDistanceLookingAtIt) {
    rig->SetTarget(bike);
    // No frame has run yet: SetTarget itself must place the camera.
    Vector3 cam = rig->transform().position();
    EXPECT_NEAR(Vector3::Distance(cam, look()), rig->distance, 1e-3f);
    Vector3 toTarget = (look() - cam).normalized();
    EXPECT_GT(Vector3::Dot(rig->transform().forward(), toTarget), 0.999f);
    bike->setPosition({-4, 0, 2});
    frames(1);
    EXPECT_NEAR(Vector3::Distance(rig->transform().position(), look()), rig->distance, 1e-3f);
}

TEST_F(FreeLookCamTest, ADragTurnsItAndTheTurnDiesAwayThenTheIdleTurnTakesOver) {
    rig->SetTarget(bike);
    rig->idleDelay = 2;
    frames(1);
    float yaw0 = rig->yaw;
    // The pointer is placed and the button pressed one frame before it moves, so the drag starts
    // from 100 and the ten moves, 110 to 200, cover 100 pixels.
    VirtualInput::SetMousePosition({100, 300, 0});
    VirtualInput::SetKey(KeyCode::Mouse0, true);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        VirtualInput::SetMousePosition({100.0f + 10 * i, 300, 0});
        frames(1);
    }
    float dragged = rig->yaw - yaw0;
    EXPECT_NEAR(dragged, 100 * rig->dragSpeed, 1.0f) << "ten pixels a frame for ten frames";
    VirtualInput::SetKey(KeyCode::Mouse0, false);
    float released = rig->yawSpeed();
    EXPECT_GT(released, 100);
    frames(30);
    EXPECT_LT(rig->yawSpeed(), released * 0.3f) << "momentum fades after release";
    EXPECT_GT(rig->yaw - yaw0, dragged) << "and carries the turn on a little";
    // Four more seconds, 4.5 since the release, outlast the idleDelay of 2 set above.
    frames(240);
    EXPECT_NEAR(rig->yawSpeed(), rig->idleTurnSpeed, 1.0f) << "left alone, it turns slowly by itself";
}

}  // namespace

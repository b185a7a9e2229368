/*
 * Checks that ConstantMotion moves and turns its object at rates per second, along its own axes or
 * the world's, and only while enabled. The spinner helper places a prop turned away from world
 * forward, so that the two spaces give different results.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/kits/ConstantMotion.hpp"

using namespace eng;

namespace {

void expectNear(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

struct ConstantMotionTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        engine.registerScene("Yard", [](Scene&) {});
        engine.loadSceneNow("Yard");
    }
    // Both rates share one space here; a test that needs something else changes the returned
    // component before running the engine.
    ConstantMotion& spinner(Space space) {
        auto& go = engine.activeScene().CreateGameObject("Prop");
        go.transform().setRotation(Quaternion::Euler(0, 90, 0));  // facing world +X
        auto& m = go.AddComponent<ConstantMotion>();
        m.translation = {0, 0, 2};
        m.rotation = {0, 30, 0};
        m.translationSpace = m.rotationSpace = space;
        return m;
    }
};

TEST_F(ConstantMotionTest, MovesAndTurnsAtItsRateInItsSpace) {
    ConstantMotion& self = spinner(Space::Self);
    ConstantMotion& world = spinner(Space::World);
    world.rotation = {30, 0, 0};  // about the world X axis, whichever way the prop faces

    engine.run(0.5);
    // Turning by 15 degrees over the half second bends the own-axis path a little, so compare the arc.
    EXPECT_NEAR(self.transform().position().magnitude(), 1.0f, 1e-2f);
    // Half a second covers 1 unit along an arc of 15 degrees, so x ends near 0.989 rather than 1.
    EXPECT_GT(self.transform().position().x, 0.95f);
    EXPECT_NEAR(self.transform().eulerAngles().y, 105.0f, 1e-2f);

    expectNear(world.transform().position(), {0, 0, 1});
    // A world turn multiplies from the left. Facing +X, the prop's forward lies on the turning
    // axis and stays put, whereas a turn about its own X would tip it down.
    expectNear(world.transform().rotation() * Vector3::forward(),
               Quaternion::Euler(15, 0, 0) * Quaternion::Euler(0, 90, 0) * Vector3::forward());
}

TEST_F(ConstantMotionTest, StopsWhileDisabledAndGoesOnWhenEnabledAgain) {
    ConstantMotion& m = spinner(Space::World);
    m.rotation = Vector3::zero();
    engine.run(1.0);
    expectNear(m.transform().position(), {0, 0, 2});
    m.setEnabled(false);
    engine.run(3.0);
    expectNear(m.transform().position(), {0, 0, 2});
    m.setEnabled(true);
    engine.run(1.0);
    // The 3 disabled seconds are not made up for: 2 units before and 2 after give 4, not 10.
    expectNear(m.transform().position(), {0, 0, 4});
}

}  // namespace

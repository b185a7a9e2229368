/*
 * Checks that PathMover carries its object along the child points of a path at a steady speed,
 * turning to face its way and starting over after the last point. The fixture creates a van at the
 * origin moving 10 units per second, and makePath builds the paths. Pausing, stopping, disabling
 * and losing the path are separate states, and the tests check which call or event ends each one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/kits/PathMover.hpp"

using namespace eng;

namespace {

void expectNear(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

struct PathMoverTest : ::testing::Test {
    Engine engine;
    PathMover* mover = nullptr;

    void SetUp() override {
        Debug::clear();
        engine.registerScene("Road", [](Scene&) {});
        engine.loadSceneNow("Road");
        mover = &engine.activeScene().CreateGameObject("Van").AddComponent<PathMover>();
        mover->speed = 10.0f;
    }

    // The order of the children is the order of travel. The path object stays at the origin and
    // each point is set in world space, so the vectors given are the places reached.
    Transform* makePath(const std::vector<Vector3>& points) {
        auto& path = engine.activeScene().CreateGameObject("Path");
        for (Vector3 p : points)
            engine.activeScene().CreateGameObject("Point", &path.transform()).transform().setPosition(p);
        return &path.transform();
    }
    Vector3 at() const { return mover->transform().position(); }
};

TEST_F(PathMoverTest, FollowsThePointsInOrderFacingItsWayAndLoops) {
    // A 10 x 10 square walked anticlockwise seen from above; the van starts on the last corner.
    mover->SetPath(makePath({{0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}}));
    struct Mark { Vector3 position, facing; int target; };
    const Mark marks[] = {
        {{0, 0, 5}, {0, 0, 1}, 0},
        {{5, 0, 10}, {1, 0, 0}, 1},
        {{10, 0, 5}, {0, 0, -1}, 2},
        {{5, 0, 0}, {-1, 0, 0}, 3},
        {{0, 0, 5}, {0, 0, 1}, 0},  // round again
        {{5, 0, 10}, {1, 0, 0}, 1},
    };
    // Half a second puts the van in the middle of the first side, away from the corners; each
    // further second is one side of 10 units, so every mark is a midpoint.
    engine.run(0.5);
    for (const Mark& m : marks) {
        expectNear(at(), m.position);
        expectNear(mover->transform().forward(), m.facing);
        EXPECT_EQ(mover->targetIndex(), m.target);
        engine.run(1.0);
    }
}

TEST_F(PathMoverTest, DegeneratePathsLeaveTheObjectStillOrOnTheirPoint) {
    mover->transform().setPosition({3, 0, 4});
    struct Case { std::vector<Vector3> points; Vector3 end; };
    // The single point is 5 units away and the shared one 3, so 2 seconds at speed 10 leave plenty
    // of time to arrive and show that the van stays there.
    const Case cases[] = {
        {{}, {3, 0, 4}},
        {{{3, 0, 9}}, {3, 0, 9}},
        {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {1, 2, 3}},  // every point in one place must not hang the step
    };
    engine.run(1.0);  // without any path
    expectNear(at(), {3, 0, 4});
    for (const Case& c : cases) {
        // The earlier case may have moved the van, so each one starts from the same place.
        mover->transform().setPosition({3, 0, 4});
        mover->SetPath(makePath(c.points));
        engine.run(2.0);
        expectNear(at(), c.end);
    }
}

TEST_F(PathMoverTest, PauseWithoutDurationHoldsUntilResumed) {
    mover->SetPath(makePath({{0, 0, 100}}));
    engine.run(0.5);
    // Zero means no end time, not a pause that is over at once.
    mover->Pause(0);
    engine.run(10.0);
    expectNear(at(), {0, 0, 5});
    EXPECT_TRUE(mover->paused());
    mover->Resume();
    engine.run(0.5);
    expectNear(at(), {0, 0, 10});
}

TEST_F(PathMoverTest, PauseWithDurationEndsByItselfAfterThatMuchGameTime) {
    mover->SetPath(makePath({{0, 0, 100}}));
    mover->Pause(2.0f);
    // Uses up 1.5 of the 2 seconds. The frozen run adds nothing, 0.4 more makes 1.9 and still
    // holds, and 0.2 more makes 2.1 and releases the van.
    engine.run(1.5);
    Time::setTimeScale(0.0f);  // a frozen game does not use up the pause
    engine.run(5.0);
    Time::setTimeScale(1.0f);
    engine.run(0.4);
    expectNear(at(), {0, 0, 0});
    engine.run(0.2);
    EXPECT_FALSE(mover->paused());
    EXPECT_GT(at().z, 0.0f);

    // A switched-off mover's pause still ends on the game clock.
    mover->Pause(1.0f);
    // The pause runs out during these 2 seconds, so after enabling the van moves at once and
    // covers the full 5 units in half a second.
    mover->setEnabled(false);
    engine.run(2.0);
    mover->setEnabled(true);
    float z = at().z;
    engine.run(0.5);
    EXPECT_NEAR(at().z, z + 5.0f, 1e-3f);

    mover->Pause(-1.0f);  // a bad hold is refused rather than freezing the object
    EXPECT_FALSE(mover->paused());
    EXPECT_TRUE(Debug::contains("pause of"));
}

TEST_F(PathMoverTest, SetPathSwitchesPathAndRestartsAStoppedMover) {
    mover->SetPath(makePath({{0, 0, 100}}));
    engine.run(0.5);
    mover->Stop();
    mover->Resume();  // lifts pauses only
    engine.run(1.0);
    expectNear(at(), {0, 0, 5});

    Transform* other = makePath({{10, 0, 5}, {10, 0, 50}});
    mover->SetPath(other);
    EXPECT_FALSE(mover->stopped());
    // From (0, 0, 5) the first point is 10 units away and takes 1 second; the remaining half
    // second covers 5 units towards the second point.
    engine.run(1.5);
    expectNear(at(), {10, 0, 10});
    EXPECT_EQ(mover->path(), other);

    mover->setEnabled(false);
    engine.run(1.0);
    expectNear(at(), {10, 0, 10});

    mover->setEnabled(true);
    Object::Destroy(&other->gameObject());  // the path goes away under a running mover
    engine.step(1.0 / 60);                  // (gone at the end of this frame)
    // Read after the step, because the path still exists during the frame that destroys it.
    Vector3 left = at();
    engine.run(1.0);
    expectNear(at(), left);
    // The mover must report no path instead of a pointer to the destroyed transform.
    EXPECT_EQ(mover->path(), nullptr);
}

}  // namespace

/*
 * Checks NavMeshAgent together with the NavArea surfaces it walks on. An area is a set of flat
 * outlines in its own x and z, with an optional height function; an agent asks the active areas
 * whether it stands on one, where a destination lands and which way to go. Some tests let the
 * agent move its object, others switch that off and read the desired velocity while something else
 * places the object. The last test covers the answers an area keeps between questions, which must
 * be dropped when its shape, reach, height function or position changes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/nav/NavArea.hpp"
#include "platform/nav/NavMeshAgent.hpp"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60.0;

void expectNear(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// A flat 100 x 100 field around the origin, and agents placed on it.
struct NavAgentTest : ::testing::Test {
    Engine engine;
    NavArea* field = nullptr;

    void SetUp() override {
        Debug::clear();
        engine.registerScene("Field", [](Scene&) {});
        engine.loadSceneNow("Field");
        field = &engine.activeScene().CreateGameObject("Field").AddComponent<NavArea>();
        // The corners are x and z in the area's own space. No height function is set, so height
        // does not decide whether an agent is on this field.
        field->AddRectangle({-50, -50}, {50, 50});
    }

    // The position is in world space even under a parent, and it is set before the component is
    // added, so the agent begins life at its place.
    NavMeshAgent& agentAt(Vector3 at, Transform* parent = nullptr) {
        auto& go = engine.activeScene().CreateGameObject("Agent", parent);
        go.transform().setPosition(at);
        return go.AddComponent<NavMeshAgent>();
    }
};

TEST_F(NavAgentTest, DesiredVelocityAimsAtDestinationAtAgentSpeed) {
    struct Case { Vector3 from, to; };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}},
        {{5, 0, 5}, {5, 0, -30}},
        {{-3, 0, 2}, {1, 0, -1}},
        {{0, 1.5f, 0}, {6, 0, 8}},  // a destination lower than the agent still gives a level way
    };
    for (const Case& c : cases) {
        NavMeshAgent& agent = agentAt(c.from);
        agent.speed = 2.5f;
        agent.updatePosition = false;
        ASSERT_TRUE(agent.SetDestination(c.to));
        // Height is left out of the direction and of the distance: from (0, 1.5, 0) to (6, 0, 8)
        // the way is 10, not about 10.1.
        Vector3 way{c.to.x - c.from.x, 0, c.to.z - c.from.z};
        expectNear(agent.desiredVelocity(), way.normalized() * 2.5f);
        EXPECT_NEAR(agent.remainingDistance(), way.magnitude(), 1e-4f);
        // The agent is the object created last, so back() is its object; switching it off takes it
        // out of play before the next case.
        engine.activeScene().objects().back()->SetActive(false);
    }
}

TEST_F(NavAgentTest, AgentThatDoesNotMoveItsObjectReplansFromWhereItsOwnerPutsIt) {
    // The opponent driver's navigator: a child of the car, moved only with the car.
    auto& car = engine.activeScene().CreateGameObject("Car");
    NavMeshAgent& nav = agentAt({0, 0, 2}, &car.transform());
    nav.updatePosition = false;
    nav.updateRotation = false;
    nav.speed = 1.0f;
    // High enough to reach full speed within one frame, so the velocity can be compared exactly.
    nav.acceleration = 100000.0f;
    ASSERT_TRUE(nav.SetDestination({0, 0, 40}));

    engine.run(1.0);
    expectNear(nav.transform().position(), {0, 0, 2});  // the agent left its object alone
    expectNear(nav.velocity(), {0, 0, 1});
    // One frame ahead of the object's real place. It does not pile up over the 60 frames run,
    // since the object never followed.
    expectNear(nav.nextPosition(), {0, 0, 2 + 1.0f / 60.0f});

    // The child is 2 ahead of the car and so lands at (40, 0, 40), leaving the goal (0, 0, 40)
    // straight along -X. No step is run: the new direction is worked out when it is asked for.
    car.transform().setPosition({40, 0, 38});  // the car drove on; the destination is now to its left
    expectNear(nav.desiredVelocity(), {-1, 0, 0});
}

TEST_F(NavAgentTest, DesiredVelocityIsZeroWithinStoppingDistance) {
    struct Case { float distance, stopping; bool moving; };
    // A distance equal to the stopping distance already counts as arrived. With a stopping
    // distance of 0, even 0.01 away still means full speed.
    const Case cases[] = {{4.9f, 5, false}, {5.0f, 5, false}, {5.1f, 5, true}, {0.0f, 0, false}, {0.01f, 0, true}};
    for (const Case& c : cases) {
        NavMeshAgent& agent = agentAt({0, 0, 0});
        agent.stoppingDistance = c.stopping;
        ASSERT_TRUE(agent.SetDestination({0, 0, c.distance}));
        Vector3 v = agent.desiredVelocity();
        // At distance 0 there is no direction to normalise, and the result must be zero rather
        // than not a number.
        EXPECT_TRUE(v.isFinite());
        EXPECT_NEAR(v.magnitude(), c.moving ? agent.speed : 0.0f, 1e-4f) << "at " << c.distance;
        engine.activeScene().objects().back()->SetActive(false);
    }
}

TEST_F(NavAgentTest, OnlyStandingOnAnActiveAreaCountsAsOnTheArea) {
    // A terrain patch: an L of ground, moved and turned, whose height rises to the east.
    auto& hill = engine.activeScene().CreateGameObject("Hill");
    hill.transform().setPosition({200, 10, 0});
    hill.transform().setRotation(Quaternion::Euler(0, 90, 0));  // local +X points to world -Z
    auto& l = hill.AddComponent<NavArea>();
    // A 20 by 20 square with the quarter beyond x = 10 and z = 10 cut out.
    l.AddPolygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    // The function takes and returns values in the hill's own space: at local x = 5 it gives 2.5,
    // which with the hill's base of 10 is 12.5 in the world.
    l.setHeightSampler([](float x, float) { return 0.5f * x; });
    l.verticalReach = 2.0f;

    struct Case { Vector3 at; bool on; const char* what; };
    // The heading of 90 maps world (205, -5) to local (5, 5). With a reach of 2, height 14 is 1.5
    // above the ground and passes, while 15 is 2.5 above and fails. The notch point is at the
    // exact height the slope would have there, so only the outline can refuse it.
    const Case cases[] = {
        {{0, 0, 0}, true, "middle of the field"},
        {{0, 300, 0}, true, "far above flat ground without a sampler"},
        {{51, 0, 0}, false, "beside the field"},
        {{205, 12.5f, -5}, true, "on the hill: local (5, 5), ground 12.5"},
        {{205, 14, -5}, true, "a little above the hill"},
        {{205, 15, -5}, false, "too high above the hill"},
        {{215, 17.5f, -15}, false, "in the notch of the L"},
        {{205, 12.5f, 5}, false, "behind the hill: local x is negative"},
    };
    for (const Case& c : cases) {
        NavMeshAgent& agent = agentAt(c.at);
        EXPECT_EQ(agent.isOnNavMesh(), c.on) << c.what;
        // Off the area, setting a destination and warping are both refused, so the three answers
        // must agree for each place.
        EXPECT_EQ(agent.SetDestination({0, 0, 10}), c.on) << c.what;
        EXPECT_EQ(agent.Warp(c.at), c.on) << c.what;
        engine.activeScene().objects().back()->SetActive(false);
    }

    NavMeshAgent& agent = agentAt({0, 0, 0});
    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({0, 0, 10}));
    agent.setEnabled(true);
    // The agent itself is unchanged here; losing the area under it is enough, and switching the
    // area back on restores the answer without another call on the agent.
    field->gameObject().SetActive(false);  // the field's track is switched off
    EXPECT_FALSE(agent.isOnNavMesh());
    field->gameObject().SetActive(true);
    EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavAgentTest, OffTheAreaTheLastDesiredVelocityHoldsAndTheDestinationStays) {
    NavMeshAgent& agent = agentAt({40, 0, 0});
    agent.updatePosition = false;
    ASSERT_TRUE(agent.SetDestination({40, 0, 30}));
    engine.step(kFrame);
    // Kept for comparison after the agent has left the field.
    Vector3 planned = agent.desiredVelocity();
    expectNear(planned, {0, 0, agent.speed});

    // The field ends at x = 50. From here the goal lies diagonally, so a fresh plan would differ
    // from the one kept.
    agent.transform().setPosition({60, 0, 10});  // ran off the edge
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({-40, 0, 0}));
    engine.run(0.5);
    expectNear(agent.desiredVelocity(), planned);
    expectNear(agent.destination(), {40, 0, 30});

    // Back on the field, the direction is planned anew towards the destination kept from the
    // start, which the refused call did not replace.
    agent.transform().setPosition({45, 0, 30});  // back on, due east of the goal
    expectNear(agent.desiredVelocity(), {-agent.speed, 0, 0});

    agent.setEnabled(false);
    // A disabled agent reports no velocity, unlike one that is merely off the area.
    expectNear(agent.desiredVelocity(), Vector3::zero());
}

TEST_F(NavAgentTest, WalkingAgentFollowsTheGroundFacesItsWayAndStopsShort) {
    // A slope rising 1 in 10 to the east.
    field->setHeightSampler([](float x, float) { return 0.1f * x; });
    NavMeshAgent& agent = agentAt({0, 0, 0});
    agent.speed = 4.0f;
    agent.acceleration = 1000.0f;
    agent.stoppingDistance = 2.0f;
    ASSERT_TRUE(agent.SetDestination({20, 0, 0}));
    expectNear(agent.destination(), {20, 2, 0});  // lifted onto the ground

    engine.run(1.0);
    Vector3 p = agent.transform().position();
    // At an acceleration of 1000 full speed comes within the first frame, so 1 second covers about
    // 4 units.
    EXPECT_NEAR(p.x, 4.0f, 0.1f);
    EXPECT_NEAR(p.y, 0.1f * p.x, 1e-3f);
    // The agent climbs but keeps facing level: a forward that followed the slope would have a y
    // near 0.1, well outside this tolerance.
    expectNear(agent.transform().forward(), {1, 0, 0}, 1e-2f);

    // The stop is 18 units from the start, 4.5 seconds at speed 4, so 6 seconds in total are
    // enough.
    engine.run(5.0);
    EXPECT_LE(agent.remainingDistance(), 2.0f);
    // One frame covers about 0.07 units, so the agent stops just inside the distance of 2 and not
    // well past it.
    EXPECT_GT(agent.remainingDistance(), 1.8f);
    EXPECT_NEAR(agent.velocity().magnitude(), 0.0f, 1e-4f);
}

TEST_F(NavAgentTest, DestinationOffTheAreaBecomesTheNearestEdgePoint) {
    NavMeshAgent& agent = agentAt({40, 0, 0});
    ASSERT_TRUE(agent.SetDestination({80, 0, 10}));
    expectNear(agent.destination(), {50, 0, 10});
    ASSERT_TRUE(agent.SetDestination({-70, 3, -90}));
    // Both x and z are pulled in to the corner. The height asked for stays, because this field has
    // no height function to replace it.
    expectNear(agent.destination(), {-50, 3, -50});
}

TEST_F(NavAgentTest, WalkerSlidesAlongAnEdgeInsteadOfCuttingAcrossAConcaveCorner) {
    // Leaves the L-shaped yard as the one active area; otherwise the field would also carry the
    // agent across the notch.
    field->gameObject().SetActive(false);
    auto& l = engine.activeScene().CreateGameObject("Yard").AddComponent<NavArea>();
    l.AddPolygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    NavMeshAgent& agent = agentAt({2, 0, 18});
    agent.speed = 5.0f;
    agent.acceleration = 1000.0f;
    // The line passes x = 10 at z = 12, which is inside the cut-out quarter.
    ASSERT_TRUE(agent.SetDestination({18, 0, 6}));  // the straight way crosses the notch

    bool alwaysOn = true;
    for (int frame = 0; frame < 600; ++frame) {
        engine.step(kFrame);
        // Checked every frame, since the final position alone would not reveal a short cut. The
        // 600 frames allow 50 units of walking, far more than the way round the corner needs.
        alwaysOn = alwaysOn && agent.isOnNavMesh();
    }
    EXPECT_TRUE(alwaysOn);
    expectNear(agent.transform().position(), {18, 0, 6});
}

// Answers are kept per point: every input they depend on must make the same question be worked out again.
TEST_F(NavAgentTest, KeptGroundAnswersFollowEveryChangeOfTheArea) {
    auto& parent = engine.activeScene().CreateGameObject("Land");
    auto& patch = engine.activeScene().CreateGameObject("Patch", &parent.transform());
    auto& area = patch.AddComponent<NavArea>();
    area.AddRectangle({0, 0}, {10, 10});
    float level = 1.0f;
    int samples = 0;
    // Captures level and samples by reference, so the test can change the ground behind the area's
    // back and count how often it is really asked.
    area.setHeightSampler([&](float, float) { ++samples; return level; });
    area.verticalReach = 2.0f;
    // The first point is over the patch; the second is 5 units past its edge at z = 10.
    const Vector3 q{5, 1, 5}, far{5, 1, 15};

    ASSERT_TRUE(area.GroundAt(q));
    EXPECT_FLOAT_EQ(area.GroundAt(q)->y, 1.0f);
    EXPECT_EQ(samples, 1) << "the same question asked again is answered from what was kept";
    expectNear(*area.ClosestPoint(far), {5, 1, 10});

    level = 2.5f;  // the ground under the sampler changed without telling: the kept answer stands
    EXPECT_FLOAT_EQ(area.GroundAt(q)->y, 1.0f);
    // The area cannot see a change inside the function's data, so its owner has to report it.
    // Replacing the function, as done next, needs no such call.
    area.GroundChanged();
    EXPECT_FLOAT_EQ(area.GroundAt(q)->y, 2.5f);
    EXPECT_FLOAT_EQ(area.ClosestPoint(far)->y, 2.5f);

    area.setHeightSampler([](float, float) { return 0.0f; });
    EXPECT_FLOAT_EQ(area.GroundAt(q)->y, 0.0f);
    area.verticalReach = 0.5f;  // 1 above the ground is now too high
    EXPECT_FALSE(area.GroundAt(q));
    area.verticalReach = 2.0f;

    EXPECT_FALSE(area.GroundAt(far));
    // Covers z from 10 to 20, so the point refused a moment ago is now on the ground; a kept
    // refusal must be dropped as well.
    area.AddRectangle({0, 10}, {10, 20});
    EXPECT_TRUE(area.GroundAt(far));

    patch.transform().setPosition({100, 0, 0});  // the area itself moves away from the point
    EXPECT_FALSE(area.GroundAt(q));
    // The patch now spans x from 100 to 110, and the nearest point to x = 5 is its edge at 100.
    expectNear(*area.ClosestPoint(far), {100, 0, 15});
    patch.transform().setPosition({0, 0, 0});
    EXPECT_TRUE(area.GroundAt(q));
    // The ground drops to -5, which leaves the point at height 1 six units above it against a
    // reach of 2.
    parent.transform().setPosition({0, -5, 0});  // a parent's move lowers the ground out of reach
    EXPECT_FALSE(area.GroundAt(q));
    parent.transform().setRotation(Quaternion::Euler(0, 180, 0));
    EXPECT_FALSE(area.GroundAt({5, -5, 5})) << "turned half round, the area lies on the other side";
    // Half a turn maps the patch's positive x and z to negative ones, so the mirrored point is the
    // one on the ground.
    EXPECT_TRUE(area.GroundAt({-5, -5, -5}));
}

}  // namespace

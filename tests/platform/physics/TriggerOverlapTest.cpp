// Trigger pairs are answered without a distance query when they are clearly apart or clearly inside each
// other; those answers must be the distance query's, and a body crossing a trigger's edge must enter and leave
// at the step its shape first and last meets the trigger's, rotated or not.
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cmath>
#include <random>

#include "PhysicsFixture.hpp"
#include "platform/physics/TriggerOverlap.hpp"

using namespace eng;
using namespace eng::test;
using Verdict = TriggerOverlap::Verdict;

TEST(TriggerOverlapTest, QuickAnswersAgreeWithTheDistanceQuery) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    auto rotation = [&](bool upright) {
        if (upright) return btQuaternion(btVector3(0, 1, 0), u(rng) * 6.3f);
        return btQuaternion(btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized(), u(rng) * 6.3f);
    };
    int apart = 0, overlap = 0, unsure = 0;
    for (int i = 0; i < 4000; ++i) {
        // Boxes of car and gate sizes, upright (yawed only, edges parallel) or turned any way, and spheres.
        btBoxShape boxA(btVector3(0.2f + 3 * u(rng), 0.2f + 2 * u(rng), 0.2f + 4 * u(rng)));
        btBoxShape boxB(btVector3(0.2f + 3 * u(rng), 0.2f + 2 * u(rng), 0.2f + 4 * u(rng)));
        btSphereShape sphere(0.2f + 3 * u(rng));
        const btConvexShape& a = boxA;
        const btConvexShape& b = i % 4 == 3 ? static_cast<const btConvexShape&>(sphere) : boxB;
        const bool upright = i % 2 == 0;
        btTransform ta(rotation(upright), btVector3(u(rng), u(rng), u(rng)));
        btTransform tb(rotation(upright), ta.getOrigin() + btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f) * 14);
        const Verdict v = TriggerOverlap::quick(a, ta, b, tb);
        btGjkEpaSolver2::sResults r;
        const bool separated = btGjkEpaSolver2::Distance(&a, ta, &b, tb, btVector3(1, 0, 0), r);
        if (v == Verdict::Apart) {
            ++apart;
            EXPECT_TRUE(separated && r.distance > a.getMargin() + b.getMargin()) << "pair " << i;
        } else if (v == Verdict::Overlap) {
            ++overlap;
            if (&b == &boxB) EXPECT_FALSE(separated) << "pair " << i;  // boxes are claimed only when cores cross
            else EXPECT_TRUE(!separated || r.distance <= a.getMargin() + b.getMargin()) << "pair " << i;
        } else {
            ++unsure;
        }
    }
    EXPECT_GT(apart, 1000);
    EXPECT_GT(overlap, 300);
    EXPECT_LT(unsure, 600);  // the distance query is left only the pairs near touching
}

TEST(TriggerOverlapTest, ACarBoxReachingIntoALongGateIsInsideIt) {
    // A car turned across a long, yawed gate with four of its corners inside the gate: the cores cross, which
    // the distance query has been seen to miss for boxes this different in size.
    btBoxShape car(btVector3(0.9f, 0.45f, 2.05f)), gate(btVector3(11.885f, 4.5f, 58.22f));
    btTransform tc(btQuaternion(-0.0322965831f, 0.712105691f, 0.00995335169f, 0.701258421f),
                   btVector3(242.891266f, 3.43144655f, 134.055801f));
    btTransform tg(btQuaternion(0, -0.230042249f, 0, 0.973180652f), btVector3(243.152893f, 6.14657879f, 106.578995f));
    int inside = 0;
    for (int s = 0; s < 8; ++s) {
        btVector3 h = car.getHalfExtentsWithoutMargin();
        btVector3 corner = tc(btVector3(s & 1 ? h.x() : -h.x(), s & 2 ? h.y() : -h.y(), s & 4 ? h.z() : -h.z()));
        btVector3 p = tg.invXform(corner), g = gate.getHalfExtentsWithoutMargin();
        inside += std::fabs(p.x()) < g.x() && std::fabs(p.y()) < g.y() && std::fabs(p.z()) < g.z();
    }
    ASSERT_EQ(inside, 4);
    EXPECT_EQ(TriggerOverlap::quick(car, tc, gate, tg), Verdict::Overlap);
    EXPECT_EQ(TriggerOverlap::quick(gate, tg, car, tc), Verdict::Overlap);
}

TEST_F(PhysicsTest, BoxEntersAndLeavesATriggerBoxAtItsEdgeTurnedOrNot) {
    // A 1 m box slides in 1 cm steps through a 2 m trigger box and out the far side. Face on it meets the
    // trigger at 1.5 m between centres; turned 45° its core's corner (half the diagonal of the core, which is
    // the box less its 4 cm margin) plus the margin reaches 0.69 m, so it meets at 1.69 m; turned about two
    // axes it is left to the distance query near the edge, and still enters once and leaves once.
    const float m = 0.04f, core = 0.5f - m;
    struct Case {
        Quaternion rotation;
        float reach;  // centre distance at which the two first touch; 0 when not worked out here
    };
    const Case cases[] = {{Quaternion{}, 1.5f},
                          {Quaternion::Euler(0, 45, 0), 1.0f + std::sqrt(2.0f) * core + m},
                          {Quaternion::Euler(30, 45, 20), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reach);
        Debug::clear();
        engine.loadSceneNow("Yard");
        auto& rec = trigger("Zone", {0, 0, 0}, {2, 2, 2}).gameObject().AddComponent<Recorder>();
        Rigidbody& body = dynamicBox("Box", {-2.5f, 0, 0});
        body.setIsKinematic(true);
        body.transform().setRotation(c.rotation);
        step();
        float enteredAt = 0, leftAt = 0;
        for (int i = 0; i <= 500; ++i) {
            float x = -2.495f + 0.01f * i;
            body.transform().setPosition({x, 0, 0});
            int enters = rec.enters, exits = rec.exits;
            step();
            if (rec.enters > enters) enteredAt = x;
            if (rec.exits > exits) leftAt = x;
        }
        EXPECT_EQ(rec.enters, 1);
        EXPECT_EQ(rec.exits, 1);
        if (c.reach > 0) {
            // The first position of the 1 cm steps within reach enters, the first beyond it leaves.
            EXPECT_GE(enteredAt, -c.reach);
            EXPECT_LT(enteredAt, -c.reach + 0.01f);
            EXPECT_GT(leftAt, c.reach);
            EXPECT_LE(leftAt, c.reach + 0.01f);
        }
    }
}

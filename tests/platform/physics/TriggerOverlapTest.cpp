// Trigger pairs are answered without a distance query when they are clearly apart or clearly inside each
// other; those answers must be the distance query's, and a body crossing a trigger's edge must enter and leave
// at the step its shape first and last meets the trigger's, rotated or not.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "PhysicsFixture.hpp"
#include "platform/physics/TriggerOverlap.hpp"

using namespace eng;
using namespace eng::test;
using Verdict = TriggerOverlap::Verdict;

namespace {

constexpr int kKinds[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};

/// A dispatcher that hands pairs with a trigger in them to the overlap, as the world's does.
struct Dispatch {
    btDefaultCollisionConfiguration config;
    TriggerOverlap::Registry live;
    TriggerOverlap::CreateFunc convex[3][3], compound[3], swapped[3];
    btCollisionDispatcher dispatcher{&config};
    Dispatch() {
        auto use = [&](TriggerOverlap::CreateFunc& f, int a, int b) {
            f.solid = config.getCollisionAlgorithmCreateFunc(a, b);
            f.registry = &live;
            f.poolElementSize = config.getCollisionAlgorithmPool()->getElementSize();
            dispatcher.registerCollisionCreateFunc(a, b, &f);
        };
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) use(convex[i][j], kKinds[i], kKinds[j]);
            use(compound[i], COMPOUND_SHAPE_PROXYTYPE, kKinds[i]);
            use(swapped[i], kKinds[i], COMPOUND_SHAPE_PROXYTYPE);
        }
    }
    struct Wrapped {
        btCollisionObjectWrapper first, second;
        Wrapped(btCollisionObject& a, btCollisionObject& b)
            : first(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1),
              second(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1) {}
    };
    btCollisionAlgorithm* make(btCollisionObject& a, btCollisionObject& b) {
        Wrapped w(a, b);
        return dispatcher.findAlgorithm(&w.first, &w.second, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    void step(btCollisionAlgorithm& algorithm, btCollisionObject& a, btCollisionObject& b) {
        Wrapped w(a, b);
        btManifoldResult result(&w.first, &w.second);
        btDispatcherInfo info;
        algorithm.processCollision(&w.first, &w.second, info, &result);
    }
    void release(btCollisionAlgorithm* algorithm) {
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
};

/// Whether part of `shape` at `pose` overlaps the convex `other`, child by child: a child counts when its box
/// meets the other's and the two overlap.
bool partOverlaps(const btCollisionShape& shape, const btTransform& pose, const btConvexShape& other,
                  const btTransform& otherPose) {
    btVector3 lo, hi, otherLo, otherHi;
    shape.getAabb(pose, lo, hi);
    other.getAabb(otherPose, otherLo, otherHi);
    if (!TestAabbAgainstAabb2(lo, hi, otherLo, otherHi)) return false;
    if (!shape.isCompound()) return TriggerOverlap::overlap(static_cast<const btConvexShape&>(shape), pose, other, otherPose);
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (partOverlaps(*compound.getChildShape(i), pose * compound.getChildTransform(i), other, otherPose))
            return true;
    return false;
}

}  // namespace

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

TEST(TriggerOverlapTest, ACompoundTouchesWithTheChildrenThatOverlapTheTrigger) {
    // Bodies of one to three boxes, capsules and spheres (now and then a compound among them) at random
    // against zones, gates and detector spheres up to 100 m across, body first or trigger first: the pair
    // names exactly the children that overlap the trigger one by one, whether it told them child by child or
    // all at once from the body's box (wholly inside a sphere, or apart from the trigger's box).
    Dispatch d;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    auto turn = [&]() { return btQuaternion(btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized(), u(rng) * 6.3f); };
    auto convexShape = [&](int kind, float scale) -> std::unique_ptr<btConvexShape> {
        switch (kind) {
            case 0: return std::make_unique<btBoxShape>(btVector3(0.2f + 0.8f * u(rng), 0.1f + 0.4f * u(rng), 0.3f + 1.5f * u(rng)) * scale);
            case 1: return std::make_unique<btCapsuleShape>((0.1f + 0.3f * u(rng)) * scale, (0.3f + u(rng)) * scale);
            default: return std::make_unique<btSphereShape>((0.1f + 0.4f * u(rng)) * scale);
        }
    };
    int all = 0, some = 0, none = 0;
    for (int run = 0; run < 3000; ++run) {
        const int count = 1 + run % 3;
        std::vector<std::unique_ptr<btCollisionShape>> parts;
        btCompoundShape body(false, count), inner(false, 1);
        for (int c = 0; c < count; ++c) {
            parts.push_back(convexShape((run + c) % 3, 1.0f));
            const btTransform at(turn(), btVector3(u(rng) - 0.5f, 0.6f * (u(rng) - 0.5f), 2 * (u(rng) - 0.5f)));
            if (run % 10 == 7 && c == 0) {
                inner.addChildShape(btTransform(turn(), btVector3(0, 0.2f, 0.3f)), parts.back().get());
                body.addChildShape(at, &inner);
            } else {
                body.addChildShape(at, parts.back().get());
            }
        }
        // Detector spheres from a few metres to 100 m, placed so the body sits inside, across or outside
        // their edge; zones of any shape; thin gates.
        std::unique_ptr<btConvexShape> zone;
        btVector3 at;
        const int kind = run % 4;
        if (kind == 0) {
            const float radius = 3 + 97 * u(rng) * u(rng);
            zone = std::make_unique<btSphereShape>(radius);
            at = btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized() * radius * (0.5f + 0.6f * u(rng));
        } else if (kind == 1) {
            zone = std::make_unique<btBoxShape>(btVector3(3 + u(rng), 2 + u(rng), 0.05f + 0.3f * u(rng)));
            at = btVector3((u(rng) - 0.5f) * 8, (u(rng) - 0.5f) * 4, (u(rng) - 0.5f) * 3);
        } else {
            zone = convexShape(run % 3, 3.0f + 2 * u(rng));
            at = btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f) * 8;
        }
        btCollisionObject object, trigger;
        object.setCollisionShape(&body);
        object.setWorldTransform(btTransform(turn(), btVector3(100, 2, -40)));
        trigger.setCollisionShape(zone.get());
        trigger.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger.setWorldTransform(btTransform(turn(), object.getWorldTransform().getOrigin() - at));
        const bool bodyFirst = run % 2 == 0;
        btCollisionAlgorithm* algorithm = bodyFirst ? d.make(object, trigger) : d.make(trigger, object);
        auto* pair = dynamic_cast<TriggerOverlap*>(algorithm);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->first(), &object);
        EXPECT_EQ(pair->second(), &trigger);
        bodyFirst ? d.step(*pair, object, trigger) : d.step(*pair, trigger, object);

        std::vector<int> expected;
        for (int c = 0; c < body.getNumChildShapes(); ++c)
            if (partOverlaps(*body.getChildShape(c), object.getWorldTransform() * body.getChildTransform(c), *zone,
                             trigger.getWorldTransform()))
                expected.push_back(c);
        EXPECT_EQ(pair->touching(), expected) << "run " << run;
        all += static_cast<int>(expected.size()) == count;
        some += !expected.empty() && static_cast<int>(expected.size()) < count;
        none += expected.empty();
        d.release(algorithm);
    }
    // The cases cover bodies wholly in, partly in and out.
    EXPECT_GT(all, 500);
    EXPECT_GT(some, 100);
    EXPECT_GT(none, 500);
    EXPECT_TRUE(d.live.empty());
}

TEST(TriggerOverlapTest, PairsWithATriggerAreOverlapsTheWorldCanListAndSolidPairsStayBullets) {
    Dispatch d;
    btBoxShape part(btVector3(1, 0.5f, 2)), wall(btVector3(5, 2, 0.5f));
    btSphereShape ball(1);
    btCompoundShape body(false, 1);
    body.addChildShape(btTransform::getIdentity(), &part);
    btCollisionObject object, zone, other, sensor;
    object.setCollisionShape(&body);
    zone.setCollisionShape(&wall);
    zone.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    other.setCollisionShape(&wall);
    sensor.setCollisionShape(&ball);
    sensor.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);

    btCollisionAlgorithm* solid = d.make(object, other);
    EXPECT_EQ(dynamic_cast<TriggerOverlap*>(solid), nullptr);
    btCollisionAlgorithm* made[] = {d.make(object, zone), d.make(zone, object), d.make(sensor, zone)};
    for (btCollisionAlgorithm* a : made) ASSERT_NE(dynamic_cast<TriggerOverlap*>(a), nullptr);
    EXPECT_EQ(d.live.size(), 3u);
    // A pair that goes leaves the list; the others stay in it, whichever went.
    d.release(made[0]);
    ASSERT_EQ(d.live.size(), 2u);
    EXPECT_TRUE(std::count(d.live.begin(), d.live.end(), made[1]) == 1 &&
                std::count(d.live.begin(), d.live.end(), made[2]) == 1);
    d.step(*made[2], sensor, zone);
    EXPECT_EQ(static_cast<TriggerOverlap*>(made[2])->touching(), std::vector<int>{-1});
    sensor.getWorldTransform().setOrigin(btVector3(0, 0, 3));
    d.step(*made[2], sensor, zone);
    EXPECT_TRUE(static_cast<TriggerOverlap*>(made[2])->touching().empty());
    d.release(made[2]);
    d.release(made[1]);
    d.release(solid);
    EXPECT_TRUE(d.live.empty());
    EXPECT_EQ(d.dispatcher.getNumManifolds(), 0);
}

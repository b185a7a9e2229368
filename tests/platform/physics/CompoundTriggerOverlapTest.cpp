// A compound body against triggers works its children's poses and boxes once a step. Step by step, as a body
// of one to three boxes, capsules and spheres (now and then a compound in it, or a part added on the way)
// drives through two triggers at once, turning, the dispatcher must hold the same manifolds in the same order,
// each with the same points to the bit, as with Bullet's own compound pair: which children touch which
// trigger, and so every enter, stay and exit, follows from those. Solid pairs stay Bullet's.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btPoolAllocator.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "BumpyGrounds.hpp"
#include "platform/physics/CompoundTriggerOverlap.hpp"
#include "platform/physics/TriggerOverlap.hpp"

using namespace eng;
using namespace eng::test;

namespace {

constexpr int kKinds[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};

btCollisionAlgorithm* childOf(const btCompoundCollisionAlgorithm& pair, int i) { return pair.getChildAlgorithm(i); }
btCollisionAlgorithm* childOf(const CompoundTriggerOverlap& pair, int i) { return pair.childAlgorithm(i); }

/// Every manifold the dispatcher holds, in its order: whose it is (the pair, the body's child and the
/// manifold's place among the child's) and its points.
struct Held {
    int pair, child, place;
    std::vector<Point> points;
};

template <class Compound>
std::vector<Held> held(btCollisionDispatcher& dispatcher, Compound* const (&pairs)[2], int children) {
    std::vector<Held> out;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        Held h{-1, -1, -1, {}};
        for (int t = 0; t < 2; ++t)
            for (int c = 0; pairs[t] && c < children; ++c) {
                btCollisionAlgorithm* child = childOf(*pairs[t], c);
                btManifoldArray manifolds;
                if (child) child->getAllContactManifolds(manifolds);
                for (int k = 0; k < manifolds.size(); ++k)
                    if (manifolds[k] == manifold) h = Held{t, c, k, {}};
            }
        appendPoints(*manifold, h.points);
        out.push_back(std::move(h));
    }
    return out;
}

struct Wrapped {
    btCollisionObjectWrapper first, second;
    Wrapped(btCollisionObject& a, btCollisionObject& b)
        : first(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1),
          second(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1) {}
};

btCollisionAlgorithm* pairAlgorithm(btCollisionDispatcher& d, btCollisionObject& first, btCollisionObject& second) {
    Wrapped w(first, second);
    return d.findAlgorithm(&w.first, &w.second, nullptr, BT_CONTACT_POINT_ALGORITHMS);
}

/// Runs the pair's algorithm once with the objects where they are now.
void step(btCollisionAlgorithm& algorithm, btCollisionObject& first, btCollisionObject& second) {
    Wrapped w(first, second);
    btManifoldResult result(&w.first, &w.second);
    btDispatcherInfo info;
    algorithm.processCollision(&w.first, &w.second, info, &result);
}

void release(btCollisionDispatcher& d, btCollisionAlgorithm* algorithm) {
    algorithm->~btCollisionAlgorithm();
    d.freeCollisionAlgorithm(algorithm);
}

struct Dispatchers {
    btDefaultCollisionConfiguration config;
    TriggerOverlap::CreateFunc convex[3][3];
    CompoundTriggerOverlap::CreateFunc compound[3], compoundSwapped[3];
    // Bullet's compound pair, and ours; both hand the children to the trigger overlap as the world does.
    btCollisionDispatcher bullet{&config}, ours{&config};
    Dispatchers() {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                convex[i][j].solid = config.getCollisionAlgorithmCreateFunc(kKinds[i], kKinds[j]);
                for (btCollisionDispatcher* d : {&bullet, &ours})
                    d->registerCollisionCreateFunc(kKinds[i], kKinds[j], &convex[i][j]);
            }
            compound[i].solid = config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, kKinds[i]);
            compoundSwapped[i].solid = config.getCollisionAlgorithmCreateFunc(kKinds[i], COMPOUND_SHAPE_PROXYTYPE);
            compoundSwapped[i].m_swapped = true;
            compound[i].poolElementSize = compoundSwapped[i].poolElementSize =
                config.getCollisionAlgorithmPool()->getElementSize();
            ours.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, kKinds[i], &compound[i]);
            ours.registerCollisionCreateFunc(kKinds[i], COMPOUND_SHAPE_PROXYTYPE, &compoundSwapped[i]);
        }
    }
};

}  // namespace

TEST(CompoundTriggerOverlapTest, HoldsBulletsManifoldsStepByStep) {
    Dispatchers d;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    auto turn = [&](float most) {
        return btQuaternion(btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized(), u(rng) * most);
    };
    auto convexShape = [&](int kind, float scale) -> std::unique_ptr<btConvexShape> {
        switch (kind) {
            case 0: {
                auto box = std::make_unique<btBoxShape>(
                    btVector3(0.2f + 0.8f * u(rng), 0.1f + 0.4f * u(rng), 0.3f + 1.5f * u(rng)) * scale);
                if (u(rng) < 0.5f) box->setMargin(0.01f);
                return box;
            }
            case 1: return std::make_unique<btCapsuleShape>((0.1f + 0.3f * u(rng)) * scale, (0.3f + u(rng)) * scale);
            default: return std::make_unique<btSphereShape>((0.1f + 0.4f * u(rng)) * scale);
        }
    };
    int touchingSteps = 0, partlyTouchingSteps = 0, remadeSteps = 0, steps = 0;
    for (int run = 0; run < 300; ++run) {
        // A body of one to three children, set about its origin as a car's or the bike's parts are; now and
        // then one of them a compound of its own.
        const int count = 1 + run % 3;
        std::vector<std::unique_ptr<btCollisionShape>> parts;
        btCompoundShape body(false, count), inner(false, 1);
        for (int c = 0; c < count; ++c) {
            parts.push_back(convexShape((run + c) % 3, 1.0f));
            const btTransform at(turn(6.3f), btVector3(u(rng) - 0.5f, 0.6f * (u(rng) - 0.5f), 2 * (u(rng) - 0.5f)));
            if (run % 10 == 7 && c == 0) {
                inner.addChildShape(btTransform(turn(1.0f), btVector3(0, 0.2f, 0.3f)), parts.back().get());
                body.addChildShape(at, &inner);
            } else {
                body.addChildShape(at, parts.back().get());
            }
        }
        auto extra = convexShape(run % 3, 1.0f);

        // Two triggers one after the other on the body's way: zones and detectors of all sizes turned any way,
        // or a thin gate across it, which one child leaves as the next enters.
        btCollisionObject object, triggers[2];
        std::unique_ptr<btConvexShape> zones[2];
        object.setCollisionShape(&body);
        for (int t = 0; t < 2; ++t) {
            const bool gate = (run + t) % 3 == 0;
            zones[t] = gate ? std::make_unique<btBoxShape>(btVector3(3 + u(rng), 2 + u(rng), 0.05f + 0.3f * u(rng)))
                            : convexShape((run / 3 + t) % 3, 3.0f + 2 * u(rng));
            triggers[t].setCollisionShape(zones[t].get());
            triggers[t].setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            const btQuaternion facing = gate ? btQuaternion(btVector3(0, 1, 0), 0.5f * (u(rng) - 0.5f)) : turn(6.3f);
            triggers[t].setWorldTransform(
                btTransform(facing, btVector3((u(rng) - 0.5f) * 4, (u(rng) - 0.5f) * 2, 5.0f * t)));
        }
        const bool bodyFirst = run % 4 < 2;

        // A path from well before the triggers to well after, with a drift across and a tumble.
        const btVector3 start((u(rng) - 0.5f) * 6, (u(rng) - 0.5f) * 3, -8);
        const btVector3 velocity((u(rng) - 0.5f) * 0.3f, (u(rng) - 0.5f) * 0.1f, 0.2f + 0.3f * u(rng));
        const btVector3 spinAxis = btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized();
        const float spin = (u(rng) - 0.5f) * 0.4f;
        const btQuaternion tilt = turn(6.3f);
        constexpr int kSteps = 60;

        btCompoundCollisionAlgorithm* reference[2] = {};
        CompoundTriggerOverlap* candidate[2] = {};
        std::size_t before = 0;  // manifolds held after the last step
        int madeBefore = 0;
        for (int s = 0; s < kSteps; ++s) {
            object.setWorldTransform(btTransform(tilt * btQuaternion(spinAxis, spin * s), start + velocity * float(s)));
            if (run % 5 == 2 && s == kSteps / 2)  // a part added on the way makes the pairs start their children again
                body.addChildShape(btTransform(turn(6.3f), btVector3(0, 0.5f, 0)), extra.get());
            for (int t = 0; t < 2; ++t) {
                btCollisionObject& first = bodyFirst ? object : triggers[t];
                btCollisionObject& second = bodyFirst ? triggers[t] : object;
                if (!reference[t]) {
                    // Made when the pair's broadphase boxes first meet, here when the body is a few metres off.
                    btVector3 lo0, hi0, lo1, hi1;
                    body.getAabb(object.getWorldTransform(), lo0, hi0);
                    zones[t]->getAabb(triggers[t].getWorldTransform(), lo1, hi1);
                    const btVector3 reach(2, 2, 2);
                    if (!TestAabbAgainstAabb2(lo0 - reach, hi0 + reach, lo1, hi1)) continue;
                    reference[t] = dynamic_cast<btCompoundCollisionAlgorithm*>(pairAlgorithm(d.bullet, first, second));
                    candidate[t] = dynamic_cast<CompoundTriggerOverlap*>(pairAlgorithm(d.ours, first, second));
                    ASSERT_NE(reference[t], nullptr);
                    ASSERT_NE(candidate[t], nullptr);
                }
                step(*reference[t], first, second);
                step(*candidate[t], first, second);
            }
            const int children = body.getNumChildShapes();
            const auto expected = held(d.bullet, reference, children), got = held(d.ours, candidate, children);
            ASSERT_EQ(expected.size(), got.size()) << "run " << run << " step " << s;
            int touching = 0;
            for (std::size_t m = 0; m < expected.size(); ++m) {
                const Held &e = expected[m], &g = got[m];
                EXPECT_TRUE(e.pair == g.pair && e.child == g.child && e.place == g.place && same(e.points, g.points))
                    << "run " << run << " step " << s << " manifold " << m << ": pair " << e.pair << " child "
                    << e.child << ", " << e.points.size() << " points; got pair " << g.pair << " child " << g.child
                    << ", " << g.points.size() << " points";
                touching += !e.points.empty();
            }
            touchingSteps += touching > 0;
            partlyTouchingSteps += touching > 0 && touching < static_cast<int>(expected.size());
            // A child of a pair made before this step got a manifold again.
            const int made = (reference[0] != nullptr) + (reference[1] != nullptr);
            remadeSteps += made == madeBefore && expected.size() > before;
            before = expected.size();
            madeBefore = made;
            ++steps;
        }
        for (int t = 0; t < 2; ++t) {
            if (reference[t]) release(d.bullet, reference[t]);
            if (candidate[t]) release(d.ours, candidate[t]);
        }
        ASSERT_EQ(d.bullet.getNumManifolds(), 0);
        ASSERT_EQ(d.ours.getNumManifolds(), 0);
    }
    // The paths cross the triggers: children touched while others of the same body did not, and children
    // were dropped and made again.
    EXPECT_GT(touchingSteps, steps / 8);
    EXPECT_GT(partlyTouchingSteps, steps / 20);
    EXPECT_GT(remadeSteps, 300);
}

TEST(CompoundTriggerOverlapTest, SolidPairsStayBullets) {
    Dispatchers d;
    btBoxShape part(btVector3(1, 0.5f, 2)), wall(btVector3(5, 2, 0.5f));
    btCompoundShape body(false, 1);
    body.addChildShape(btTransform::getIdentity(), &part);
    btCollisionObject object, other;
    object.setCollisionShape(&body);
    other.setCollisionShape(&wall);
    for (bool trigger : {false, true}) {
        other.setCollisionFlags(trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        for (bool bodyFirst : {true, false}) {
            btCollisionAlgorithm* algorithm =
                bodyFirst ? pairAlgorithm(d.ours, object, other) : pairAlgorithm(d.ours, other, object);
            EXPECT_EQ(dynamic_cast<CompoundTriggerOverlap*>(algorithm) != nullptr, trigger);
            EXPECT_EQ(dynamic_cast<btCompoundCollisionAlgorithm*>(algorithm) != nullptr, !trigger);
            release(d.ours, algorithm);
        }
    }
}

TEST(CompoundTriggerOverlapTest, AChildLeavingAGateAsTheNextEntersKeepsTheManifoldOrder) {
    // A body of two boxes one behind the other crosses a thin gate: in one step the front box leaves it and
    // the back one enters. A detector sphere round it all, met a little before, holds manifolds made after
    // the front box's, so the order they end in shows whether the back box's manifold is made before the
    // front box's is released, as Bullet does.
    Dispatchers d;
    btBoxShape part(btVector3(0.5f, 0.5f, 0.3f)), gateShape(btVector3(3, 2, 0.1f));
    btSphereShape detectorShape(10);
    btCompoundShape body(false, 2);
    body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0.4f)), &part);
    body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -0.4f)), &part);
    btCollisionObject object, triggers[2];
    object.setCollisionShape(&body);
    triggers[0].setCollisionShape(&gateShape);
    triggers[1].setCollisionShape(&detectorShape);
    for (btCollisionObject& t : triggers) t.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);

    btCompoundCollisionAlgorithm* reference[2] = {};
    CompoundTriggerOverlap* candidate[2] = {};
    bool crossed = false, frontWasIn = false, backWasIn = false;
    for (int s = 0; s < 30; ++s) {
        object.getWorldTransform().setOrigin(btVector3(0, 0, -3.1f + 0.2f * s));
        for (int t = 0; t < 2; ++t) {
            if (!reference[t] && (t == 0 || s == 14)) {
                btCollisionAlgorithm* theirs = pairAlgorithm(d.bullet, object, triggers[t]);
                reference[t] = dynamic_cast<btCompoundCollisionAlgorithm*>(theirs);
                candidate[t] = dynamic_cast<CompoundTriggerOverlap*>(pairAlgorithm(d.ours, object, triggers[t]));
                ASSERT_TRUE(reference[t] && candidate[t]);
            }
            if (!reference[t]) continue;
            step(*reference[t], object, triggers[t]);
            step(*candidate[t], object, triggers[t]);
        }
        const auto expected = held(d.bullet, reference, 2), got = held(d.ours, candidate, 2);
        ASSERT_EQ(expected.size(), got.size()) << "step " << s;
        for (std::size_t m = 0; m < expected.size(); ++m) {
            EXPECT_TRUE(expected[m].pair == got[m].pair && expected[m].child == got[m].child &&
                        same(expected[m].points, got[m].points))
                << "step " << s << " manifold " << m << ": pair " << expected[m].pair << " child "
                << expected[m].child << ", got pair " << got[m].pair << " child " << got[m].child;
        }
        // The step the back box takes the front box's place in the gate.
        const bool frontIn = reference[0]->getChildAlgorithm(0), backIn = reference[0]->getChildAlgorithm(1);
        crossed = crossed || (frontWasIn && !backWasIn && !frontIn && backIn);
        frontWasIn = frontIn;
        backWasIn = backIn;
    }
    EXPECT_TRUE(crossed);
    for (int t = 0; t < 2; ++t) {
        release(d.bullet, reference[t]);
        release(d.ours, candidate[t]);
    }
}

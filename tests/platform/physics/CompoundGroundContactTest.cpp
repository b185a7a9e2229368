// Compound bodies against the road mesh and the terrain pass over children no triangle reaches. Step by step,
// as a body of one to three boxes, capsules and spheres sinks, slides, tumbles and leaves the ground's box and
// comes back, the dispatcher must hold the same manifolds in the same order, each with the same points to the
// bit, as with Bullet's own compound contact. And the grounds' "no triangle here" answer must never be wrong.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btPoolAllocator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BumpyGrounds.hpp"
#include "platform/physics/CompoundGroundContact.hpp"
#include "platform/physics/GroundContact.hpp"

using namespace eng;
using namespace eng::test;

namespace {

/// Every point of every manifold the dispatcher holds, manifold by manifold in its order.
std::vector<std::vector<Point>> held(btCollisionDispatcher& dispatcher) {
    std::vector<std::vector<Point>> out(static_cast<std::size_t>(dispatcher.getNumManifolds()));
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
        appendPoints(*dispatcher.getManifoldByIndexInternal(m), out[static_cast<std::size_t>(m)]);
    return out;
}

/// Runs the pair's algorithm once with the objects where they are now.
void step(btCollisionAlgorithm& algorithm, btCollisionObject& first, btCollisionObject& second) {
    btCollisionObjectWrapper w0(nullptr, first.getCollisionShape(), &first, first.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, second.getCollisionShape(), &second, second.getWorldTransform(), -1, -1);
    btManifoldResult result(&w0, &w1);
    btDispatcherInfo info;
    algorithm.processCollision(&w0, &w1, info, &result);
}

struct Dispatchers {
    btDefaultCollisionConfiguration config;
    GroundContact::CreateFunc convex, convexSwapped;
    CompoundGroundContact::CreateFunc compound, compoundSwapped;
    // Bullet's compound contact, and ours; both hand the children to the convex ground contact as the world does.
    btCollisionDispatcher bullet{&config}, ours{&config};
    Dispatchers() {
        convexSwapped.m_swapped = compoundSwapped.m_swapped = true;
        convex.poolElementSize = convexSwapped.poolElementSize = compound.poolElementSize =
            compoundSwapped.poolElementSize = config.getCollisionAlgorithmPool()->getElementSize();
        for (int ground : {GridMeshShape::kShapeType, int(TERRAIN_SHAPE_PROXYTYPE)}) {
            for (btCollisionDispatcher* d : {&bullet, &ours})
                for (int shape : {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
                    d->registerCollisionCreateFunc(shape, ground, &convex);
                    d->registerCollisionCreateFunc(ground, shape, &convexSwapped);
                }
            ours.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, ground, &compound);
            ours.registerCollisionCreateFunc(ground, COMPOUND_SHAPE_PROXYTYPE, &compoundSwapped);
        }
    }
};

btCollisionAlgorithm* pairAlgorithm(btCollisionDispatcher& d, btCollisionObject& first, btCollisionObject& second) {
    btCollisionObjectWrapper w0(nullptr, first.getCollisionShape(), &first, first.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, second.getCollisionShape(), &second, second.getWorldTransform(), -1, -1);
    return d.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
}

void release(btCollisionDispatcher& d, btCollisionAlgorithm* algorithm) {
    algorithm->~btCollisionAlgorithm();
    d.freeCollisionAlgorithm(algorithm);
}

}  // namespace

TEST(CompoundGroundContactTest, HoldsBulletsManifoldsStepByStep) {
    Grounds grounds;
    Dispatchers d;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int touchingSteps = 0, droppedSteps = 0, steps = 0;
    for (int run = 0; run < 400; ++run) {
        // A body of one to three children, set about its origin as a car's or the bike's parts are.
        const int count = 1 + run % 3;
        std::vector<std::unique_ptr<btConvexShape>> parts;
        btCompoundShape body(false, count);
        for (int c = 0; c < count; ++c) {
            switch ((run + c) % 3) {
                case 0: {
                    auto box = std::make_unique<btBoxShape>(
                        btVector3(0.2f + 0.8f * u(rng), 0.1f + 0.4f * u(rng), 0.3f + 1.5f * u(rng)));
                    if (c % 2) box->setMargin(0.01f);
                    parts.push_back(std::move(box));
                    break;
                }
                case 1: parts.push_back(std::make_unique<btCapsuleShape>(0.1f + 0.3f * u(rng), 0.3f + u(rng))); break;
                default: parts.push_back(std::make_unique<btSphereShape>(0.1f + 0.4f * u(rng))); break;
            }
            const btQuaternion turn(btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized(), u(rng) * 6.3f);
            body.addChildShape(btTransform(turn, btVector3(u(rng) - 0.5f, 0.6f * (u(rng) - 0.5f), 2 * (u(rng) - 0.5f))),
                               parts.back().get());
        }

        const bool onLand = run % 2 == 1;
        btCollisionObject ground, object;
        ground.setCollisionShape(onLand ? static_cast<btCollisionShape*>(grounds.land.get()) : grounds.mesh.get());
        if (onLand) ground.getWorldTransform().setOrigin(btVector3(0, grounds.middle, 0));
        object.setCollisionShape(&body);
        const bool bodyFirst = run % 4 < 2;
        btCollisionObject& first = bodyFirst ? object : ground;
        btCollisionObject& second = bodyFirst ? ground : object;

        // A path that grazes the ground, some of them rising well clear of its box halfway and coming back.
        const btVector3 start((u(rng) - 0.5f) * 26, 0, (u(rng) - 0.5f) * 26);
        const btVector3 drift((u(rng) - 0.5f) * 0.4f, 0, (u(rng) - 0.5f) * 0.4f);
        const btVector3 spinAxis = btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized();
        const float spin = (u(rng) - 0.5f) * 0.3f, sink = (u(rng) - 0.2f) * 0.5f, rise = run % 5 == 0 ? 8.0f : 0.0f;
        const btQuaternion tilt(btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized(), u(rng) * 0.6f);
        constexpr int kSteps = 24;

        btCollisionAlgorithm* reference = nullptr;
        btCollisionAlgorithm* candidate = nullptr;
        for (int s = 0; s < kSteps; ++s) {
            btTransform pose(tilt * btQuaternion(spinAxis, spin * s), start + drift * float(s));
            btVector3 lo, hi;
            body.getAabb(pose, lo, hi);
            const btVector3 at = pose.getOrigin();
            const float floor = bumps(at.x(), at.z());  // the surface, for the mesh and the land alike
            pose.getOrigin().setY(at.y() - lo.y() + floor - sink + rise * std::sin(3.14159f * s / kSteps) +
                                  0.05f * std::sin(0.9f * s));
            object.setWorldTransform(pose);
            if (!reference) {
                // Made with the body in place, as the broadphase makes a pair.
                reference = pairAlgorithm(d.bullet, first, second);
                candidate = pairAlgorithm(d.ours, first, second);
                ASSERT_NE(dynamic_cast<CompoundGroundContact*>(candidate), nullptr);
            }
            step(*reference, first, second);
            step(*candidate, first, second);
            const auto expected = held(d.bullet), got = held(d.ours);
            ASSERT_EQ(expected.size(), got.size()) << "run " << run << " step " << s;
            for (std::size_t m = 0; m < expected.size(); ++m)
                EXPECT_TRUE(same(expected[m], got[m])) << "run " << run << " step " << s << " manifold " << m << ": "
                                                       << expected[m].size() << " points, got " << got[m].size();
            bool touching = false;
            for (const auto& points : expected) touching = touching || !points.empty();
            touchingSteps += touching;
            droppedSteps += static_cast<int>(expected.size()) < count;
            ++steps;
        }
        release(d.bullet, reference);
        release(d.ours, candidate);
        ASSERT_EQ(d.bullet.getNumManifolds(), 0);
        ASSERT_EQ(d.ours.getNumManifolds(), 0);
    }
    // The paths both touch and leave: points were made and kept, and children dropped and made again.
    EXPECT_GT(touchingSteps, steps / 8);
    EXPECT_GT(droppedSteps, steps / 20);
}

TEST(CompoundGroundContactTest, GroundsSayNoTriangleOnlyWhenNoneIsHanded) {
    Grounds grounds;
    struct Count : btTriangleCallback {
        int triangles = 0;
        void processTriangle(btVector3*, int, int) override { ++triangles; }
    };
    // The mesh's top is about 2 m (slope 0.05 over 20 m, bumps 0.4, spikes 0.6); the land's frame is centred on
    // its heights, so it runs from about -1.5 to 1.5.
    struct Case {
        const char* what;
        btVector3 lo, hi;
        bool mesh, land;
    } cases[] = {
        {"on the ground", {-1, -0.5f, -1}, {1, 0.5f, 1}, true, true},
        {"far above", {-1, 5, -1}, {1, 6, 1}, false, false},
        {"far below", {-1, -6, -1}, {1, -5, 1}, false, false},
        // The land, like Bullet's heightfield, clamps a box to its grid and hands it the edge cells.
        {"beside the grid", {30, -1, 30}, {32, 1, 32}, false, true},
        {"beside the grid, above", {30, 3, 30}, {32, 4, 32}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grounds.mesh->mayMeet(c.lo, c.hi), c.mesh) << c.what;
        EXPECT_EQ(grounds.land->mayMeet(c.lo, c.hi), c.land) << c.what;
    }

    // Boxes of car size all over and around the ground, near its surface: "none" must hold for every one.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int refused = 0, kept = 0;
    for (int i = 0; i < 4000; ++i) {
        const btVector3 centre((u(rng) - 0.5f) * 44, (u(rng) - 0.5f) * 5, (u(rng) - 0.5f) * 44);
        const btVector3 half(0.1f + u(rng), 0.05f + 0.4f * u(rng), 0.1f + 2 * u(rng));
        const btVector3 lo = centre - half, hi = centre + half;
        for (const btConcaveShape* shape : {static_cast<const btConcaveShape*>(grounds.mesh.get()),
                                            static_cast<const btConcaveShape*>(grounds.land.get())}) {
            Count n;
            shape->processAllTriangles(&n, lo, hi);
            const bool may = CompoundGroundContact::groundMayMeet(*shape, lo, hi);
            if (!may) {
                EXPECT_EQ(n.triangles, 0) << "box " << i << " on " << shape->getName();
            }
            // The land knows each cell's heights, so its answer is exact: a "maybe" always hands a triangle.
            if (shape == grounds.land.get()) {
                EXPECT_EQ(may, n.triangles > 0) << "box " << i;
            }
            refused += !may;
            kept += may && n.triangles > 0;
        }
    }
    EXPECT_GT(refused, 1000);
    EXPECT_GT(kept, 1000);
}

// Convex shapes against the road mesh and the terrain skip the triangles whose plane they cannot reach. The
// contacts must be Bullet's own to the bit: boxes, spheres and capsules turned any way at and around touching
// height over a bumpy mesh and heightfield get the same manifold with the skip as without it. And bodies of
// each shape still land on and rest on the land and the road.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btPoolAllocator.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "BumpyGrounds.hpp"
#include "PhysicsFixture.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/GridMeshShape.hpp"
#include "platform/physics/GroundContact.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/PrunedHeightfield.hpp"

using namespace eng;
using namespace eng::test;

namespace {

/// Counts, for one pose, the triangles in the convex's box that the plane test would pass over.
struct SkipCount : btTriangleCallback {
    const GroundContact::Reach* reach;
    btScalar gap;
    int skipped = 0;
    void processTriangle(btVector3* t, int, int) override { skipped += GroundContact::apart(*reach, t, gap); }
};

}  // namespace

TEST(GroundContactTest, SkippingFarTrianglesLeavesEveryContactBulletMakes) {
    Grounds grounds;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher plain(&config), filtered(&config);
    GroundContact::CreateFunc forward, swapped;
    swapped.m_swapped = true;
    forward.poolElementSize = swapped.poolElementSize = config.getCollisionAlgorithmPool()->getElementSize();
    for (int convex : {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE})
        for (int ground : {GridMeshShape::kShapeType, int(TERRAIN_SHAPE_PROXYTYPE)}) {
            filtered.registerCollisionCreateFunc(convex, ground, &forward);
            filtered.registerCollisionCreateFunc(ground, convex, &swapped);
        }

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int touching = 0, skippedSome = 0;
    for (int i = 0; i < 3000; ++i) {
        // Car-body boxes (thin margins and Bullet's default), wheels and riders: shapes of the sizes bodies have.
        btBoxShape box(btVector3(0.1f + 1.2f * u(rng), 0.05f + 0.5f * u(rng), 0.1f + 2.2f * u(rng)));
        if (i % 2) box.setMargin(0.01f);
        btSphereShape sphere(0.1f + 0.6f * u(rng));
        btCapsuleShape capsule(0.1f + 0.4f * u(rng), 0.2f + 1.5f * u(rng));
        btConvexShape* shapes[] = {&box, &sphere, &capsule};
        btConvexShape* shape = shapes[i % 3];

        btCollisionObject ground;
        ground.setCollisionShape(i % 2 ? static_cast<btCollisionShape*>(grounds.land.get()) : grounds.mesh.get());
        if (i % 2) ground.getWorldTransform().setOrigin(btVector3(0, grounds.middle, 0));
        btCollisionObject body;
        body.setCollisionShape(shape);
        const btQuaternion turn(btVector3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f).normalized(), u(rng) * 6.3f);
        const float x = (u(rng) - 0.5f) * 30, z = (u(rng) - 0.5f) * 30;
        // From a little sunk to a little clear of the ground: around touching, where the skip must hold back.
        btTransform pose(turn, btVector3(x, 0, z));
        btVector3 lo, hi;
        shape->getAabb(pose, lo, hi);
        const float under = ground.getWorldTransform().getOrigin().y() + bumps(x, z);
        pose.getOrigin().setY(under - lo.y() + (u(rng) - 0.3f) * 0.4f);
        body.setWorldTransform(pose);

        const bool bodyFirst = i % 5 != 0;
        btCollisionObject& first = bodyFirst ? body : ground;
        btCollisionObject& second = bodyFirst ? ground : body;
        const std::vector<Point> expected = contacts(plain, first, second), got = contacts(filtered, first, second);
        EXPECT_TRUE(same(expected, got)) << "case " << i << ": " << expected.size() << " points, got " << got.size();
        touching += !expected.empty();

        // That the skip had work: triangles in the query box it passes over, with the manifold's threshold.
        const btTransform inGround = ground.getWorldTransform().inverseTimes(pose);
        const GroundContact::Reach reach = GroundContact::reachOf(*shape, inGround);
        SkipCount count;
        count.reach = &reach;
        count.gap = shape->getContactBreakingThreshold(gContactBreakingThreshold) + 1e-3f;
        shape->getAabb(inGround, lo, hi);
        static_cast<const btConcaveShape*>(ground.getCollisionShape())->processAllTriangles(&count, lo, hi);
        skippedSome += count.skipped > 0;
    }
    EXPECT_GT(touching, 800);
    EXPECT_GT(skippedSome, 1000);
}

TEST(GroundContactTest, PlaneTestKeepsWhatCanTouchAndDropsWhatCannot) {
    // A flat triangle at y = 0 and a 1 × 0.4 × 2 box (margin 0.04) tipped 30° about Z: its lowest point is
    // 0.5 sin 30° + 0.2 cos 30° = 0.4232 below its centre.
    const btVector3 triangle[3] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 0}};
    btBoxShape box(btVector3(0.5f, 0.2f, 1.0f));
    const btQuaternion tip(btVector3(0, 0, 1), 0.5235988f);
    const float lowest = 0.5f * 0.5f + 0.2f * 0.8660254f, gap = 0.05f;
    struct Case {
        float centre;
        bool apart;
    } cases[] = {
        {lowest + gap + 0.01f, true},    // clear by more than the gap
        {lowest + gap - 0.01f, false},   // within the gap: Bullet may add a point
        {lowest - 0.1f, false},          // sunk
        {-lowest - gap - 0.01f, true},   // clear below the plane
        {-lowest - gap + 0.01f, false},  // within the gap below
    };
    for (const Case& c : cases) {
        const auto reach = GroundContact::reachOf(box, btTransform(tip, btVector3(0.3f, c.centre, 0)));
        EXPECT_EQ(GroundContact::apart(reach, triangle, gap), c.apart) << c.centre;
    }
    // A capsule lying flat reaches its radius down; standing, its half height as well.
    btCapsuleShape capsule(0.3f, 1.0f);
    const auto lying = GroundContact::reachOf(capsule, btTransform(btQuaternion(btVector3(1, 0, 0), 1.5707964f),
                                                                   btVector3(0, 0.3f + gap + 0.01f, 0)));
    EXPECT_TRUE(GroundContact::apart(lying, triangle, gap));
    const auto standing = GroundContact::reachOf(capsule, btTransform(btQuaternion::getIdentity(),
                                                                      btVector3(0, 0.8f + gap - 0.01f, 0)));
    EXPECT_FALSE(GroundContact::apart(standing, triangle, gap));
    // A sliver with no normal through the box is kept; beside it, the box's own axes part it from a triangle
    // whose plane runs under the box.
    const btVector3 sliver[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_FALSE(GroundContact::apart(GroundContact::reachOf(box, btTransform(tip, btVector3(1, 0.3f, 0))), sliver, gap));
    const btVector3 aside[3] = {{3, 0, -5}, {3, 0, 5}, {9, 0, 0}};
    EXPECT_TRUE(GroundContact::apart(GroundContact::reachOf(box, btTransform(tip, btVector3(0, 0.3f, 0))), aside, gap));
}

TEST_F(PhysicsTest, SpheresCapsulesAndBoxesRestOnTerrainAndOnAMeshRamp) {
    // Land, level where the ball and capsule fall and hilly around; beside it a mesh ramp tilted 10° about X,
    // high at z = 0, falling toward +z.
    terrain({-20, 0, -20}, 40, 1.0f, [](float x, float z) {
        const float dx = x - 20, dz = z - 20;
        return dx * dx + dz * dz < 64 ? 0.2f : 0.2f + 0.4f * std::sin(x) * std::cos(z);
    });
    GameObject& ramp = object("Ramp", {40, 0, 0});
    const float slope = std::tan(0.1745f);
    auto& mesh = ramp.AddComponent<MeshCollider>();
    mesh.setMesh({{-5, 0, 0}, {5, 0, 0}, {-5, -20 * slope, 20}, {5, -20 * slope, 20}}, {0, 2, 1, 1, 2, 3});

    Rigidbody& ball = dynamicSphere("Ball", {3, 2, 3}, 0.4f);
    GameObject& pill = object("Pill", {-3, 2, -3});
    pill.AddComponent<CapsuleCollider>().setRadius(0.3f);
    pill.GetComponent<CapsuleCollider>()->setHeight(1.6f);
    pill.GetComponent<CapsuleCollider>()->setDirection(0);  // lying along X, so it settles
    Rigidbody& capsule = pill.AddComponent<Rigidbody>();
    capsule.setMass(2.0f);
    Rigidbody& crate = dynamicBox("Crate", {40, 1.0f, 5}, Vector3::one(), 5.0f);
    Rigidbody& roller = dynamicSphere("Roller", {38, 1.0f, 2}, 0.3f);

    seconds(4.0f);
    // Resting where the land is, not sunk into it nor hovering.
    EXPECT_LT(ball.velocity().magnitude(), 0.05f);
    EXPECT_NEAR(ball.position().y, 0.6f, 0.03f);
    EXPECT_LT(capsule.velocity().magnitude(), 0.05f);
    EXPECT_NEAR(capsule.position().y, 0.5f, 0.03f);
    // The crate sits on the ramp (friction holds it at 10°); the ball rolls down it, staying on its face.
    EXPECT_LT(crate.velocity().magnitude(), 0.05f);
    EXPECT_NEAR(crate.position().y, -crate.position().z * slope + 0.5f / std::cos(0.1745f), 0.05f);
    EXPECT_GT(roller.position().z, 5.0f);
    const float face = -roller.position().z * slope + 0.3f / std::cos(0.1745f);
    if (roller.position().z < 20.0f) {
        EXPECT_NEAR(roller.position().y, face, 0.05f);
    }
}

#pragma once
// A bumpy patch of ground, as a grid mesh and as a heightfield, for the ground contact tests, and the points
// of a manifold in a form that compares to the bit.
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/GridMeshShape.hpp"
#include "platform/physics/PrunedHeightfield.hpp"

namespace eng::test {

inline float bumps(float x, float z) { return 0.4f * std::sin(0.7f * x) * std::cos(0.5f * z) + 0.05f * x; }

constexpr int kSamples = 41;
constexpr float kSpacing = 1.0f;  // samples from -20 to 20 on both axes

/// The same bumpy ground as a grid mesh (with a sharp ridge triangle or two) and as a heightfield.
struct Grounds {
    std::vector<float> heights;
    std::unique_ptr<GridMeshShape> mesh;
    std::unique_ptr<PrunedHeightfield> land;
    float middle = 0;  // the heightfield's frame sits this high, as the world places it
    Grounds() {
        heights.resize(kSamples * kSamples);
        std::vector<btVector3> vertices;
        float low = 1e9f, high = -1e9f;
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x) {
                float px = (x - kSamples / 2) * kSpacing, pz = (z - kSamples / 2) * kSpacing;
                float h = bumps(px, pz) + ((x * 7 + z * 3) % 23 == 0 ? 0.6f : 0.0f);  // a few spikes
                heights[z * kSamples + x] = h;
                low = std::min(low, h), high = std::max(high, h);
                vertices.emplace_back(px, h, pz);
            }
        std::vector<int> indices;
        for (int z = 0; z + 1 < kSamples; ++z)
            for (int x = 0; x + 1 < kSamples; ++x) {
                int a = z * kSamples + x, b = a + 1, c = a + kSamples, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        mesh = std::make_unique<GridMeshShape>(std::move(vertices), std::move(indices));
        middle = 0.5f * (low + high);
        land = std::make_unique<PrunedHeightfield>(kSamples, kSamples, heights.data(), low, high, kSpacing, kSpacing);
    }
};

struct Point {
    float a[3], b[3], normal[3], distance;
    int part0, index0, part1, index1;
    int lifeTime;
};

/// Appends the manifold's points, in its order.
inline void appendPoints(const btPersistentManifold& manifold, std::vector<Point>& out) {
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& p = manifold.getContactPoint(i);
        Point q{};
        for (int k = 0; k < 3; ++k) {
            q.a[k] = p.m_positionWorldOnA[k];
            q.b[k] = p.m_positionWorldOnB[k];
            q.normal[k] = p.m_normalWorldOnB[k];
        }
        q.distance = p.m_distance1;
        q.part0 = p.m_partId0, q.index0 = p.m_index0, q.part1 = p.m_partId1, q.index1 = p.m_index1;
        q.lifeTime = p.getLifeTime();
        out.push_back(q);
    }
}

/// The manifold one dispatcher makes for the pair, point by point.
inline std::vector<Point> contacts(btCollisionDispatcher& dispatcher, btCollisionObject& first, btCollisionObject& second) {
    btCollisionObjectWrapper w0(nullptr, first.getCollisionShape(), &first, first.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, second.getCollisionShape(), &second, second.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&w0, &w1);
    btDispatcherInfo info;
    algorithm->processCollision(&w0, &w1, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    std::vector<Point> out;
    for (int m = 0; m < manifolds.size(); ++m) appendPoints(*manifolds[m], out);
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return out;
}

inline bool same(const std::vector<Point>& a, const std::vector<Point>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Point)) == 0);
}

}  // namespace eng::test

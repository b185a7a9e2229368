// A car's or the bike's body rides a few decimetres above the road, yet the box it turns into in the ground's
// frame meets the boxes of many road and land triangles (the road is sloped, the body pitched). For each of
// them Bullet's convex-concave path builds a triangle shape and a distance algorithm and runs GJK, which finds
// the triangle too far away and adds nothing.
//
// Here the same path runs, with a separating-axis test in front of the per-triangle step. Along an axis L a
// box reaches Σ|L·axisᵢ|·halfᵢ of its core plus its margin·|L| from its centre, a capsule |L·axis|·half
// height plus its radius·|L|, a sphere its radius·|L|. The distance any of Bullet's convex–triangle tests
// reports is at least the distance between the shapes, and the manifold refuses a point farther than its
// contact-breaking threshold. So when along some axis the convex's reach and the triangle's corners stay
// apart by more than the triangle's margin, that threshold and a rounding allowance, the triangle cannot give
// a point and is skipped. The axes: the triangle's normal (which parts a body riding above the road), then
// the convex's own axes and their crossings with the triangle's edges (which part a triangle off to the side
// whose plane runs under the body, the usual case on a level road).
// Every other triangle goes to Bullet's own callback unchanged, in the same order, with the same manifold, so
// contacts are the same to the last bit.
//
// The rest mirrors Bullet's convex-concave algorithm: one manifold made with the algorithm, the convex's box in
// the ground's frame as the query, the manifold's points refreshed after the triangles.
#include "platform/physics/GroundContact.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/PooledAlgorithm.hpp"

namespace eng {

GroundContact::GroundContact(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                             const btCollisionObjectWrapper* b, bool swapped)
    : btActivatingCollisionAlgorithm(ci, a, b), triangles_(ci.m_dispatcher1, a, b, swapped), swapped_(swapped) {}

GroundContact::Reach GroundContact::reachOf(const btConvexShape& shape, const btTransform& pose) {
    Reach r;
    r.centre = pose.getOrigin();
    const btMatrix3x3& basis = pose.getBasis();
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin().absolute();
            for (int i = 0; i < 3; ++i) r.axes[i] = basis.getColumn(i) * half[i];
            r.axisCount = 3;
            r.rounding = shape.getMargin();
            r.known = true;
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            r.rounding = std::max(static_cast<const btSphereShape&>(shape).getRadius(), shape.getMargin());
            r.known = true;
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            r.axes[0] = basis.getColumn(capsule.getUpAxis()) * std::fabs(capsule.getHalfHeight());
            r.axisCount = 1;
            r.rounding = std::max(capsule.getRadius(), shape.getMargin());
            r.known = true;
            break;
        }
        default: break;
    }
    return r;
}

bool GroundContact::apart(const Reach& reach, const btVector3* triangle, btScalar gap) {
    if (!reach.known) return false;
    const btVector3 edges[3] = {triangle[1] - triangle[0], triangle[2] - triangle[1], triangle[0] - triangle[2]};
    // Whether the triangle and the convex, widened by the gap, lie apart along `axis` (any length; its length
    // scales both sides). Any axis that parts them parts the shapes by more than the gap.
    auto parts = [&](const btVector3& axis) {
        const btScalar length = axis.length();
        if (!(length > 1e-12f)) return false;  // mostly rounding: no evidence either way
        btScalar reachAlong = (reach.rounding + gap) * length;
        for (int i = 0; i < reach.axisCount; ++i) reachAlong += std::fabs(axis.dot(reach.axes[i]));
        const btScalar c = axis.dot(reach.centre), p0 = axis.dot(triangle[0]), p1 = axis.dot(triangle[1]),
                       p2 = axis.dot(triangle[2]);
        return c - reachAlong > std::max({p0, p1, p2}) || c + reachAlong < std::min({p0, p1, p2});
    };
    // The triangle's plane first: a body above the road is nearly always parted by it.
    if (parts(edges[0].cross(-edges[2]))) return true;
    // Then, for a triangle whose plane passes near, the convex's own axes and their crossings with the edges.
    for (int i = 0; i < reach.axisCount; ++i) {
        if (parts(reach.axes[i])) return true;
        for (const btVector3& e : edges)
            if (parts(reach.axes[i].cross(e))) return true;
    }
    return false;
}

void GroundContact::Triangles::processTriangle(btVector3* triangle, int partId, int triangleIndex) {
    if (reach && apart(*reach, triangle, gap)) return;
    btConvexTriangleCallback::processTriangle(triangle, partId, triangleIndex);
}

void GroundContact::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                     const btDispatcherInfo& info, btManifoldResult* out) {
    const btCollisionObjectWrapper* convex = swapped_ ? b : a;
    const btCollisionObjectWrapper* ground = swapped_ ? a : b;
    if (!ground->getCollisionShape()->isConcave() || !convex->getCollisionShape()->isConvex()) return;
    const auto* concave = static_cast<const btConcaveShape*>(ground->getCollisionShape());
    const btScalar triangleMargin = concave->getMargin();

    btPersistentManifold* manifold = triangles_.m_manifoldPtr;
    out->setPersistentManifold(manifold);
    triangles_.setTimeStepAndCounters(triangleMargin, info, convex, ground, out);
    manifold->setBodies(convex->getCollisionObject(), ground->getCollisionObject());

    const btTransform inGround = ground->getWorldTransform().inverseTimes(convex->getWorldTransform());
    const Reach reach = reachOf(*static_cast<const btConvexShape*>(convex->getCollisionShape()), inGround);
    triangles_.reach = &reach;
    triangles_.gap = triangleMargin + manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold +
                     kRoundingSlack;
    concave->processAllTriangles(&triangles_, triangles_.getAabbMin(), triangles_.getAabbMax());

    triangles_.reach = nullptr;
    out->refreshContactPoints();
    triangles_.clearWrapperData();
}

btScalar GroundContact::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                              btManifoldResult*) {
    // The world dispatches discretely and sweeps fast bodies itself; Bullet asks this only of continuous
    // dispatch, which is never used.
    return 1.0f;
}

void GroundContact::getAllContactManifolds(btManifoldArray& out) {
    if (triangles_.m_manifoldPtr) out.push_back(triangles_.m_manifoldPtr);
}

btCollisionAlgorithm* GroundContact::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                          const btCollisionObjectWrapper* a,
                                                                          const btCollisionObjectWrapper* b) {
    return makePooledAlgorithm<GroundContact>(ci, poolElementSize, a, b, m_swapped);
}

}  // namespace eng

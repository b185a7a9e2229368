// A trigger needs to know only whether the two shapes overlap, never how deep. Bullet's own convex pair
// works out the penetration every step for every trigger a body stays in, and an opponent's detector sphere
// holds a whole stretch of the track's gates and zones at once; one distance query answers it, and most
// pairs need not even that: a sphere or box well inside or well apart from a box or sphere is told by a few
// dot products. Only pairs near touching go to the distance query, so every answer is the one it would give.
//
// An overlap is recorded as one contact point at (or below) zero distance, which is all the trigger messages
// read. The point is written straight into the pair's manifold with the fields Bullet's contact result would
// give it (points in both objects' frames and in the world, normal, distance, child indices); the friction
// and restitution a solid contact also gets mean nothing to a trigger.
#include "platform/physics/TriggerOverlap.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

using Verdict = TriggerOverlap::Verdict;

/// Rounding room for the quick answers, growing with the sizes and distances involved; well above the error
/// of a few float dot products and of the distance query's own tolerance.
btScalar slackFor(btScalar sizes, btScalar margins, btScalar distance) {
    return btScalar(0.01) + btScalar(1e-3) * (sizes + margins + distance);
}

/// A sphere's centre against a box's or another sphere's core: the distance from the centre to the core
/// against the margins that round both off (a sphere's core is its centre, its radius its margin).
Verdict sphereAnd(const btTransform& sphere, const btVector3& half, const btTransform& box, btScalar margins) {
    const btVector3 p = box.invXform(sphere.getOrigin());
    const btVector3 outside(std::max(std::fabs(p.x()) - half.x(), btScalar(0)),
                            std::max(std::fabs(p.y()) - half.y(), btScalar(0)),
                            std::max(std::fabs(p.z()) - half.z(), btScalar(0)));
    const btScalar distance = outside.length();
    const btScalar slack = slackFor(half.length(), margins, p.length());
    if (distance > margins + slack) return Verdict::Apart;
    if (distance < margins - slack) return Verdict::Overlap;
    return Verdict::Unsure;
}

/// Two boxes' cores by separating axes: the widest gap along the 15 axes of the pair is a lower bound on the
/// distance between the cores (apart when it clears the margins, so the first axis that clears them settles
/// it), and cores that overlap along all of them intersect (the distance query finds them inside each other).
/// Edge pairs near parallel give no usable axis; the faces' axes stand for them, and the slack covers the angle.
Verdict boxAndBox(const btVector3& ha, const btTransform& ta, const btVector3& hb, const btTransform& tb,
                  btScalar margins) {
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());  // column j: B's axis j in A's frame
    const btVector3 t = ta.invXform(tb.getOrigin());
    const btVector3 bAxes[3] = {r.getColumn(0), r.getColumn(1), r.getColumn(2)};
    const btScalar slack = slackFor(ha.length() + hb.length(), margins, t.length());
    const btScalar clear = margins + slack;
    btScalar gap = -BT_LARGE_FLOAT;
    auto along = [&](const btVector3& n, btScalar length) {
        const btScalar ra = ha.x() * std::fabs(n.x()) + ha.y() * std::fabs(n.y()) + ha.z() * std::fabs(n.z());
        const btScalar rb = hb.x() * std::fabs(n.dot(bAxes[0])) + hb.y() * std::fabs(n.dot(bAxes[1])) +
                            hb.z() * std::fabs(n.dot(bAxes[2]));
        gap = std::max(gap, (std::fabs(n.dot(t)) - ra - rb) / length);
        return gap > clear;
    };
    const btVector3 aAxes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    for (const btVector3& n : aAxes)
        if (along(n, 1)) return Verdict::Apart;
    for (const btVector3& n : bAxes)
        if (along(n, 1)) return Verdict::Apart;
    for (const btVector3& a : aAxes)
        for (const btVector3& b : bAxes) {
            const btVector3 n = a.cross(b);
            const btScalar length = n.length();
            if (length > btScalar(1e-3) && along(n, length)) return Verdict::Apart;
        }
    if (gap < -slack) return Verdict::Overlap;
    return Verdict::Unsure;
}

/// One overlap point, as Bullet's contact result would write it into an empty manifold. A pair that stays
/// overlapping keeps its one point and has it written over: nothing but this test and the manifold's own
/// refresh (which a compound runs on its children's manifolds, moving the world points and the age) ever
/// writes a trigger's point, so rewriting those fields leaves it as a new one would be.
void record(btPersistentManifold& m, const btManifoldResult& out, const btVector3& normalOnB,
            const btVector3& pointOnB, btScalar depth) {
    if (depth > m.getContactBreakingThreshold()) {
        m.clearManifold();
        return;
    }
    const btCollisionObjectWrapper* w0 = out.getBody0Wrap();
    const btCollisionObjectWrapper* w1 = out.getBody1Wrap();
    const bool swapped = m.getBody0() != w0->getCollisionObject();
    const btCollisionObjectWrapper* first = swapped ? w1 : w0;
    const btCollisionObjectWrapper* second = swapped ? w0 : w1;
    const btVector3 pointOnA = pointOnB + normalOnB * depth;
    const btVector3 localA = first->getCollisionObject()->getWorldTransform().invXform(pointOnA);
    const btVector3 localB = second->getCollisionObject()->getWorldTransform().invXform(pointOnB);
    if (m.getNumContacts() != 1) {
        m.clearManifold();
        m.addManifoldPoint(btManifoldPoint(localA, localB, normalOnB, depth));
    }
    btManifoldPoint& pt = m.getContactPoint(0);
    pt.m_localPointA = localA;
    pt.m_localPointB = localB;
    pt.m_normalWorldOnB = normalOnB;
    pt.m_distance1 = depth;
    pt.m_lifeTime = 0;
    pt.m_positionWorldOnA = pointOnA;
    pt.m_positionWorldOnB = pointOnB;
    // Inside a compound the wrapper of the child carries its index, as the result's shape identifiers do.
    pt.m_partId0 = first->m_partId;
    pt.m_index0 = first->m_index;
    pt.m_partId1 = second->m_partId;
    pt.m_index1 = second->m_index;
}

}  // namespace

TriggerOverlap::TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                               const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(ci, a, b),
      manifold_(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}

TriggerOverlap::~TriggerOverlap() { m_dispatcher->releaseManifold(manifold_); }

TriggerOverlap::Verdict TriggerOverlap::quick(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                                              const btTransform& tb) {
    return quick(a, ta, b, tb, a.getMargin() + b.getMargin());
}

TriggerOverlap::Verdict TriggerOverlap::quick(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                                              const btTransform& tb, btScalar margins) {
    const int ka = a.getShapeType(), kb = b.getShapeType();
    if (ka == SPHERE_SHAPE_PROXYTYPE) {
        if (kb == SPHERE_SHAPE_PROXYTYPE) return sphereAnd(ta, btVector3(0, 0, 0), tb, margins);
        if (kb == BOX_SHAPE_PROXYTYPE)
            return sphereAnd(ta, static_cast<const btBoxShape&>(b).getHalfExtentsWithoutMargin(), tb, margins);
        return Verdict::Unsure;
    }
    if (ka != BOX_SHAPE_PROXYTYPE) return Verdict::Unsure;
    const btVector3& halfA = static_cast<const btBoxShape&>(a).getHalfExtentsWithoutMargin();
    if (kb == SPHERE_SHAPE_PROXYTYPE) return sphereAnd(tb, halfA, ta, margins);
    if (kb == BOX_SHAPE_PROXYTYPE)
        return boxAndBox(halfA, ta, static_cast<const btBoxShape&>(b).getHalfExtentsWithoutMargin(), tb, margins);
    return Verdict::Unsure;
}

void TriggerOverlap::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      const btDispatcherInfo&, btManifoldResult* out) {
    out->setPersistentManifold(manifold_);
    auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btScalar margins = sa->getMargin() + sb->getMargin();
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    const Verdict verdict = quick(*sa, ta, *sb, tb, margins);
    if (verdict == Verdict::Apart) {
        manifold_->clearManifold();
        return;
    }
    if (verdict == Verdict::Overlap) {
        record(*manifold_, *out, btVector3(0, 1, 0), tb.getOrigin(), -margins);
        return;
    }
    // The distance between the shapes' cores; the margins round them off.
    btGjkEpaSolver2::sResults r;
    const bool apart = btGjkEpaSolver2::Distance(sa, ta, sb, tb, btVector3(1, 0, 0), r);
    if (apart && r.distance > margins) {
        manifold_->clearManifold();
        return;
    }
    const btScalar depth = apart ? r.distance - margins : -margins;
    const btVector3 normal = apart && r.distance > SIMD_EPSILON ? ta.getBasis() * r.normal : btVector3(0, 1, 0);
    record(*manifold_, *out, normal, apart ? r.witnesses[1] : tb.getOrigin(), depth);
}

btScalar TriggerOverlap::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                               btManifoldResult*) {
    return 1.0f;
}

void TriggerOverlap::getAllContactManifolds(btManifoldArray& out) { out.push_back(manifold_); }

btCollisionAlgorithm* TriggerOverlap::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                           const btCollisionObjectWrapper* a,
                                                                           const btCollisionObjectWrapper* b) {
    if (a->getCollisionObject()->hasContactResponse() && b->getCollisionObject()->hasContactResponse())
        return solid->CreateCollisionAlgorithm(ci, a, b);
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerOverlap));
    return new (mem) TriggerOverlap(ci, a, b);
}

}  // namespace eng

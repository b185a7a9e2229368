// A trigger needs to know only whether the two shapes overlap, never how deep. Bullet's own convex pair
// works out the penetration every step for every trigger a body stays in, and an opponent's detector sphere
// holds a whole stretch of the track's gates and zones at once; one distance query answers it, and most
// pairs need not even that: a sphere or box well inside or well apart from a box or sphere is told by a few
// dot products. Only pairs near touching go to the distance query, so every answer is the one it would give.
//
// A pair keeps the parts that overlap in itself, not as contact points in a manifold: the trigger messages
// read nothing else, and a manifold made and dropped for every gate a car passes would also move the solid
// contacts about in the dispatcher's list. A compound body (a car's boxes, the bike's) is met child by child,
// each child whose box meets the trigger's; a body wholly inside a trigger sphere (an opponent's detector
// holds every car near it) or whose box misses the trigger's is told at once from its compound's box.
#include "platform/physics/TriggerOverlap.hpp"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PooledAlgorithm.hpp"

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

}  // namespace

TriggerOverlap::TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                               const btCollisionObjectWrapper* b, Registry* registry)
    : btActivatingCollisionAlgorithm(ci, a, b), registry_(registry) {
    swapped_ = b->getCollisionShape()->isCompound() && !a->getCollisionShape()->isCompound();
    first_ = (swapped_ ? b : a)->getCollisionObject();
    second_ = (swapped_ ? a : b)->getCollisionObject();
    place_ = registry_->size();
    registry_->push_back(this);
}

TriggerOverlap::~TriggerOverlap() {
    TriggerOverlap* last = registry_->back();
    (*registry_)[place_] = last;
    last->place_ = place_;
    registry_->pop_back();
}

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

bool TriggerOverlap::overlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                             const btTransform& tb) {
    const btScalar margins = a.getMargin() + b.getMargin();
    const Verdict verdict = quick(a, ta, b, tb, margins);
    if (verdict != Verdict::Unsure) return verdict == Verdict::Overlap;
    // The distance between the shapes' cores; the margins round them off. Cores that cross give no distance.
    btGjkEpaSolver2::sResults r;
    const bool apart = btGjkEpaSolver2::Distance(&a, ta, &b, tb, btVector3(1, 0, 0), r);
    return !apart || r.distance <= margins;
}

bool TriggerOverlap::compoundTouches(const btCompoundShape& compound, const btTransform& pose,
                                     const btConvexShape& other, const btTransform& otherPose,
                                     const btVector3& otherMin, const btVector3& otherMax, bool top) {
    const int n = compound.getNumChildShapes();
    if (n == 0) return false;
    btVector3 lo, hi;
    compound.getAabb(pose, lo, hi);
    return compoundTouches(compound, pose, lo, hi, other, otherPose, otherMin, otherMax, top);
}

bool TriggerOverlap::compoundTouches(const btCompoundShape& compound, const btTransform& pose, const btVector3& lo,
                                     const btVector3& hi, const btConvexShape& other, const btTransform& otherPose,
                                     const btVector3& otherMin, const btVector3& otherMax, bool top) {
    const int n = compound.getNumChildShapes();
    if (n == 0) return false;
    // The compound's box holds every child's box; padded for the rounding of the two ways of working it out.
    const btVector3 pad(btScalar(0.01), btScalar(0.01), btScalar(0.01));
    if (!TestAabbAgainstAabb2(lo - pad, hi + pad, otherMin, otherMax)) return false;
    if (other.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // Every point of the box well inside the sphere: each child's quick answer would be an overlap (the
        // room left is more than any child's rounding slack).
        const btVector3 c = otherPose.getOrigin();
        const btVector3 far((std::max)(c.x() - lo.x(), hi.x() - c.x()), (std::max)(c.y() - lo.y(), hi.y() - c.y()),
                            (std::max)(c.z() - lo.z(), hi.z() - c.z()));
        const btScalar radius = other.getMargin();
        const btScalar room = btScalar(0.02) + btScalar(2e-3) * ((hi - lo).length() + 2 * radius);
        if (far.length() + room < radius) {
            if (top)
                for (int i = 0; i < n; ++i) touching_.push_back(i);
            return true;
        }
    }
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const btCollisionShape* shape = compound.getChildShape(i);
        const btTransform childPose = pose * compound.getChildTransform(i);
        btVector3 childMin, childMax;
        shape->getAabb(childPose, childMin, childMax);
        if (!TestAabbAgainstAabb2(childMin, childMax, otherMin, otherMax)) continue;
        bool touches = false;
        if (shape->isCompound())
            touches = compoundTouches(*static_cast<const btCompoundShape*>(shape), childPose, other, otherPose,
                                      otherMin, otherMax, false);
        else if (shape->isConvex())
            touches = overlap(*static_cast<const btConvexShape*>(shape), childPose, other, otherPose);
        if (!touches) continue;
        any = true;
        if (!top) return true;
        touching_.push_back(i);
    }
    return any;
}

void TriggerOverlap::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      const btDispatcherInfo&, btManifoldResult*) {
    const btCollisionObjectWrapper* one = swapped_ ? b : a;
    const btCollisionObjectWrapper* two = swapped_ ? a : b;
    touching_.clear();
    auto* other = static_cast<const btConvexShape*>(two->getCollisionShape());
    const btTransform& otherPose = two->getWorldTransform();
    if (one->getCollisionShape()->isCompound()) {
        // In a world both boxes are the broadphase's, worked out for this step (a little wider than the
        // shapes': the boxes only choose what the overlap tests look at).
        const auto& compound = *static_cast<const btCompoundShape*>(one->getCollisionShape());
        const btBroadphaseProxy* mine = one->getCollisionObject()->getBroadphaseHandle();
        const btBroadphaseProxy* theirs = two->getCollisionObject()->getBroadphaseHandle();
        btVector3 otherMin, otherMax;
        if (theirs) {
            otherMin = theirs->m_aabbMin;
            otherMax = theirs->m_aabbMax;
        } else {
            other->getAabb(otherPose, otherMin, otherMax);
        }
        if (mine)
            compoundTouches(compound, one->getWorldTransform(), mine->m_aabbMin, mine->m_aabbMax, *other, otherPose,
                            otherMin, otherMax, true);
        else
            compoundTouches(compound, one->getWorldTransform(), *other, otherPose, otherMin, otherMax, true);
        return;
    }
    if (overlap(*static_cast<const btConvexShape*>(one->getCollisionShape()), one->getWorldTransform(), *other,
                otherPose))
        touching_.push_back(-1);
}

btScalar TriggerOverlap::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                               btManifoldResult*) {
    return 1.0f;
}

btCollisionAlgorithm* TriggerOverlap::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                           const btCollisionObjectWrapper* a,
                                                                           const btCollisionObjectWrapper* b) {
    if (a->getCollisionObject()->hasContactResponse() && b->getCollisionObject()->hasContactResponse())
        return solid->CreateCollisionAlgorithm(ci, a, b);
    return makePooledAlgorithm<TriggerOverlap>(ci, poolElementSize, a, b, registry);
}

}  // namespace eng

// A car's or the bike's body is a compound of a box or a few, and it meets the road mesh and the land as two
// pairs every step. Bullet's compound contact works each child through a generic path: the child's box and the
// ground's box are made twice (once to test, once more afterwards to see whether the child still overlaps),
// and the child's own contact then builds its query box in the ground's frame and asks the ground for
// triangles, which for a body riding on its wheels are nearly always none.
//
// This is the same contact with that upkeep done once and the empty case answered early. It keeps Bullet's
// bookkeeping exactly, because the solver takes manifolds in the order they were made: one child algorithm
// (and manifold) per child made with the pair, the children's points refreshed first, each child whose box
// meets the ground's box worked in child order (its algorithm made anew there if it had been dropped), and
// afterwards the algorithm of a child whose box left the ground's box dropped. What it adds: a convex child
// whose manifold holds no point after the refresh is passed over when its contact could make no point either:
// when the ground would hand its query box (its box in the ground's frame, widened by the triangles' margin)
// no triangle, or only triangles that the ground contact's own separating-axis test parts from it. Its
// contact would then have added nothing and refreshed an empty manifold, so every manifold stays as it would.
//
// The ground answers "no triangle" from the height ranges it keeps per cell or chunk; on a sloped road the
// triangles' boxes reach the body's box, and only the plane test parts them. The query box is found from the
// child's world box when the ground is not turned (the road and the land never are), widened by a millimetre
// so rounding can only add triangles to the ones Bullet's own box meets, never drop one; the plane test takes
// the same reach and gap as the contact's, so it parts exactly the triangles the contact would pass over.
#include "platform/physics/CompoundGroundContact.hpp"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

#include "platform/physics/GridMeshShape.hpp"
#include "platform/physics/GroundContact.hpp"
#include "platform/physics/PrunedHeightfield.hpp"
#include "platform/physics/PooledAlgorithm.hpp"

namespace eng {

namespace {

// Widening of the query box for rounding between the child's box found here and the one its contact finds in
// the ground's frame: a few ulps of coordinates of a few kilometres stay far below a millimetre.
constexpr btScalar kRoundingSlack = 1e-3f;

}  // namespace

CompoundGroundContact::CompoundGroundContact(const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                             bool swapped)
    : CompoundPair(ci, a, b, swapped) {
    followChanges(bodyOf(a, b), otherOf(a, b));
}

bool CompoundGroundContact::groundMayMeet(const btCollisionShape& shape, const btVector3& aabbMin,
                                          const btVector3& aabbMax) {
    switch (shape.getShapeType()) {
        case GridMeshShape::kShapeType: return static_cast<const GridMeshShape&>(shape).mayMeet(aabbMin, aabbMax);
        case TERRAIN_SHAPE_PROXYTYPE: return static_cast<const PrunedHeightfield&>(shape).mayMeet(aabbMin, aabbMax);
        default: return true;
    }
}

namespace {

/// Whether any triangle handed to it is not parted from the convex by the gap.
struct AnyNear : btTriangleCallback {
    const GroundContact::Reach* reach = nullptr;
    btScalar gap = 0;
    bool found = false;
    void processTriangle(btVector3* triangle, int, int) override {
        found = found || !GroundContact::apart(*reach, triangle, gap);
    }
};

}  // namespace

bool CompoundGroundContact::everyTriangleApart(const btConcaveShape& ground, const btTransform& groundPose,
                                               const btCollisionShape& child, const btTransform& childPose,
                                               const btVector3& queryMin, const btVector3& queryMax,
                                               btScalar breaking) {
    // The reach and the gap as the child's own contact finds them, so each triangle gets the same answer.
    const GroundContact::Reach reach =
        GroundContact::reachOf(static_cast<const btConvexShape&>(child), groundPose.inverseTimes(childPose));
    if (!reach.known) return false;
    AnyNear near;
    near.reach = &reach;
    near.gap = ground.getMargin() + breaking + GroundContact::kRoundingSlack;
    ground.processAllTriangles(&near, queryMin, queryMax);
    return !near.found;
}

void CompoundGroundContact::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                             const btDispatcherInfo& info, btManifoldResult* out) {
    const btCollisionObjectWrapper* body = bodyOf(a, b);
    const btCollisionObjectWrapper* ground = otherOf(a, b);
    followChanges(body, ground);
    const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    const int n = children_.size();
    if (n == 0) return;

    // The points the children hold, brought up to this step's poses.
    for (int i = 0; i < n; ++i) {
        Child& child = state_[i];
        child.touching = false;
        child.breaking = -1;
        if (!children_[i]) continue;
        manifolds_.resize(0);
        children_[i]->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            btPersistentManifold* manifold = manifolds_[m];
            child.breaking = std::max(child.breaking, manifold->getContactBreakingThreshold());
            if (!manifold->getNumContacts()) continue;
            out->setPersistentManifold(manifold);
            out->refreshContactPoints();
            out->setPersistentManifold(nullptr);
            child.touching = child.touching || manifold->getNumContacts() > 0;
        }
    }
    manifolds_.resize(0);

    const btCollisionShape& groundShape = *ground->getCollisionShape();
    const btTransform& groundPose = ground->getWorldTransform();
    btVector3 groundMin, groundMax;
    groundShape.getAabb(groundPose, groundMin, groundMax);
    const bool level = groundPose.getBasis() == btMatrix3x3::getIdentity();
    const btScalar threshold = out->m_closestPointDistanceThreshold;
    const btVector3 extend(threshold, threshold, threshold);
    const btScalar widen = groundShape.getMargin() + threshold + kRoundingSlack;
    const btVector3 widening(widen, widen, widen);
    const btTransform& pose = body->getWorldTransform();

    for (int i = 0; i < n; ++i) {
        Child& child = state_[i];
        const btCollisionShape* shape = compound->getChildShape(i);
        const btTransform childPose = pose * compound->getChildTransform(i);
        btVector3 childMin, childMax;
        shape->getAabb(childPose, childMin, childMax);
        child.leaving = !TestAabbAgainstAabb2(childMin, childMax, groundMin, groundMax);
        if (!TestAabbAgainstAabb2(childMin - extend, childMax + extend, groundMin, groundMax)) continue;

        btCollisionObjectWrapper childWrap(body, shape, body->getCollisionObject(), childPose, -1, i);
        btCollisionAlgorithm* algorithm = algorithmFor(i, childWrap, ground, threshold);
        if (!(threshold > 0)) {  // a contact query, not a closest-points one
            if (!child.touching && shape->isConvex()) {
                btVector3 queryMin, queryMax;
                if (level) {
                    queryMin = childMin - groundPose.getOrigin();
                    queryMax = childMax - groundPose.getOrigin();
                } else {
                    shape->getAabb(groundPose.inverseTimes(childPose), queryMin, queryMax);
                }
                queryMin -= widening;
                queryMax += widening;
                if (!groundMayMeet(groundShape, queryMin, queryMax)) continue;
                if (child.breaking >= 0 && groundShape.isConcave() &&
                    everyTriangleApart(static_cast<const btConcaveShape&>(groundShape), groundPose, *shape, childPose,
                                       queryMin, queryMax, child.breaking))
                    continue;
            }
        }

        runChild(i, algorithm, childWrap, ground, info, out);
    }

    // Children whose box has left the ground's give up their algorithm, and with it their manifold.
    for (int i = 0; i < n; ++i)
        if (state_[i].leaving) dropChild(i);
}

btCollisionAlgorithm* CompoundGroundContact::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    return makePooledAlgorithm<CompoundGroundContact>(ci, poolElementSize, a, b, m_swapped);
}

}  // namespace eng

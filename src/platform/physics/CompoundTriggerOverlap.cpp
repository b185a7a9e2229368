// A car or the bike is a compound body, and it sits in a few triggers every step: the gates and zones of the
// track round it and the opponents' detector spheres. Bullet's compound pair goes through each child three
// times: it first brings the points every child holds up to date, then works out the child's pose and box and
// the trigger's box to decide whether to test the child, and afterwards works out both boxes once more to
// decide whether to drop the child's algorithm.
//
// This is the same pair with that upkeep done once. It keeps Bullet's bookkeeping exactly, because the
// dispatcher's order of manifolds follows the order they are made and released in: one child algorithm (and
// manifold) per child made with the pair, each child whose box meets the trigger's worked in child order (its
// algorithm made anew there if it had been dropped), and afterwards the algorithm of each child whose box
// left the trigger's dropped. The trigger's box is found once a step, each child's pose and box once.
//
// The points are not brought up to date first. A child's trigger overlap writes its manifold anew every time
// it runs: it empties it, or writes its one point whole (both frames' points, the world points, the distance,
// the age), which is all a refresh moves. With Bullet's contact query (no closest-points distance) a child
// either runs or has its algorithm dropped in the same step, so a refreshed point would be overwritten or
// thrown away unread. Only for a child of another kind (a nested compound, say), a closest-points query or a
// child filter that may pass over a child are the points refreshed as Bullet does.
#include "platform/physics/CompoundTriggerOverlap.hpp"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/PooledAlgorithm.hpp"
#include "platform/physics/TriggerOverlap.hpp"

namespace eng {

CompoundTriggerOverlap::CompoundTriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci,
                                               const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                               bool swapped)
    : CompoundPair(ci, a, b, swapped) {
    followChanges(bodyOf(a, b), otherOf(a, b));
}

void CompoundTriggerOverlap::childrenMade(int count) {
    leaving_.resize(count);
    // A child's algorithm is made again of the same kind after a drop: its shapes and objects stay the same.
    childrenWriteAnew_ = true;
    for (int i = 0; i < count; ++i)
        childrenWriteAnew_ = childrenWriteAnew_ && dynamic_cast<TriggerOverlap*>(children_[i]) != nullptr;
}

void CompoundTriggerOverlap::refreshChildren(btManifoldResult* out) {
    for (int i = 0; i < children_.size(); ++i) {
        if (!children_[i]) continue;
        manifolds_.resize(0);
        children_[i]->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (!manifolds_[m]->getNumContacts()) continue;
            out->setPersistentManifold(manifolds_[m]);
            out->refreshContactPoints();
            out->setPersistentManifold(nullptr);
        }
    }
    manifolds_.resize(0);
}

void CompoundTriggerOverlap::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                              const btDispatcherInfo& info, btManifoldResult* out) {
    const btCollisionObjectWrapper* body = bodyOf(a, b);
    const btCollisionObjectWrapper* trigger = otherOf(a, b);
    followChanges(body, trigger);
    const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    const int n = children_.size();
    if (n == 0) return;

    const btScalar threshold = out->m_closestPointDistanceThreshold;
    if (!childrenWriteAnew_ || threshold != 0 || gCompoundChildShapePairCallback) refreshChildren(out);

    const btCollisionShape* triggerShape = trigger->getCollisionShape();
    btVector3 triggerMin, triggerMax;
    triggerShape->getAabb(trigger->getWorldTransform(), triggerMin, triggerMax);
    const btVector3 extend(threshold, threshold, threshold);
    const btTransform& pose = body->getWorldTransform();

    for (int i = 0; i < n; ++i) {
        const btCollisionShape* shape = compound->getChildShape(i);
        const btTransform& local = compound->getChildTransform(i);
        const btTransform childPose = pose * local;
        btVector3 childMin, childMax;
        shape->getAabb(childPose, childMin, childMax);
        leaving_[i] = !TestAabbAgainstAabb2(childMin, childMax, triggerMin, triggerMax);
        if (threshold == 0 ? leaving_[i]
                           : !TestAabbAgainstAabb2(childMin - extend, childMax + extend, triggerMin, triggerMax))
            continue;
        if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(triggerShape, shape)) continue;

        btCollisionObjectWrapper childWrap(body, shape, body->getCollisionObject(), childPose, -1, i);
        runChild(i, algorithmFor(i, childWrap, trigger, threshold), childWrap, trigger, info, out);
    }

    // Children whose box has left the trigger's give up their algorithm, and with it their manifold.
    for (int i = 0; i < n; ++i)
        if (leaving_[i]) dropChild(i);
}

btCollisionAlgorithm* CompoundTriggerOverlap::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    if (a->getCollisionObject()->hasContactResponse() && b->getCollisionObject()->hasContactResponse())
        return solid->CreateCollisionAlgorithm(ci, a, b);
    return makePooledAlgorithm<CompoundTriggerOverlap>(ci, poolElementSize, a, b, m_swapped);
}

}  // namespace eng

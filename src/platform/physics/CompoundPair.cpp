/*
 * Keeps one algorithm per child of a compound shape and lends it to the derived pair's step. A
 * step starts with followChanges, which remakes the children if the compound's revision moved,
 * then passes a child through algorithmFor and runChild, and calls dropChild once the child's box
 * has left. A null slot in children_ marks a dropped child, which algorithmFor fills again on a
 * later contact query.
 */
#include "platform/physics/CompoundPair.hpp"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace eng {

// Makes no children yet: followChanges ends in the virtual childrenMade, which cannot reach a
// derived override from here, so the derived constructors call it.
CompoundPair::CompoundPair(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                           const btCollisionObjectWrapper* b, bool swapped)
    : btActivatingCollisionAlgorithm(ci, a, b), shared_(ci.m_manifold), swapped_(swapped) {}

CompoundPair::~CompoundPair() { dropChildren(); }

void CompoundPair::followChanges(const btCollisionObjectWrapper* body, const btCollisionObjectWrapper* other) {
    const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    // made_ forces the first build whatever the revision says.
    if (made_ && compound->getUpdateRevision() == revision_) return;
    dropChildren();
    makeChildren(body, other);
    revision_ = compound->getUpdateRevision();
    made_ = true;
}

void CompoundPair::makeChildren(const btCollisionObjectWrapper* body, const btCollisionObjectWrapper* other) {
    const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    const int n = compound->getNumChildShapes();
    children_.resize(n);
    for (int i = 0; i < n; ++i) {
        // Only the child's shape and object matter to making its algorithm; the pose is the body's.
        btCollisionObjectWrapper child(body, compound->getChildShape(i), body->getCollisionObject(),
                                       body->getWorldTransform(), -1, i);
        // The child goes first whichever side the compound is on, the same order runChild later
        // uses.
        children_[i] = m_dispatcher->findAlgorithm(&child, other, shared_, BT_CONTACT_POINT_ALGORITHMS);
    }
    // Runs once every slot is set, as an override may look into children_.
    childrenMade(n);
}

void CompoundPair::dropChild(int i) {
    btCollisionAlgorithm* algorithm = children_[i];
    if (!algorithm) return;
    // The memory is the dispatcher's, so the destructor is called by hand and the block given
    // back, not deleted.
    algorithm->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(algorithm);
    children_[i] = nullptr;
}

void CompoundPair::dropChildren() {
    for (int i = 0; i < children_.size(); ++i) dropChild(i);
}

btCollisionAlgorithm* CompoundPair::algorithmFor(int index, const btCollisionObjectWrapper& child,
                                                 const btCollisionObjectWrapper* other, btScalar threshold) {
    // Left out of children_, which is how runChild knows to free it; the result must therefore be
    // passed on to runChild.
    if (threshold > 0) return m_dispatcher->findAlgorithm(&child, other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!children_[index])
        children_[index] = m_dispatcher->findAlgorithm(&child, other, shared_, BT_CONTACT_POINT_ALGORITHMS);
    return children_[index];
}

void CompoundPair::runChild(int index, btCollisionAlgorithm* algorithm, const btCollisionObjectWrapper& child,
                            const btCollisionObjectWrapper* other, const btDispatcherInfo& info,
                            btManifoldResult* out) {
    // The result may name the pair in either order, so the body's side is found by its collision
    // object. That side gets its wrapper back afterwards, because the child's wrapper is a local
    // of the caller.
    const bool bodyFirst = out->getBody0Internal() == child.getCollisionObject();
    const btCollisionObjectWrapper* kept = nullptr;
    if (bodyFirst) {
        kept = out->getBody0Wrap();
        out->setBody0Wrap(&child);
        out->setShapeIdentifiersA(-1, index);
    } else {
        kept = out->getBody1Wrap();
        out->setBody1Wrap(&child);
        out->setShapeIdentifiersB(-1, index);
    }
    algorithm->processCollision(&child, other, info, out);
    if (bodyFirst)
        out->setBody0Wrap(kept);
    else
        out->setBody1Wrap(kept);
    if (algorithm != children_[index]) {
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }
}

btScalar CompoundPair::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                             btManifoldResult*) {
    // The world dispatches discretely and sweeps fast bodies itself; Bullet asks this only of continuous
    // dispatch, which is never used.
    return 1.0f;
}

// A dropped child adds no manifold until its algorithm is made again.
void CompoundPair::getAllContactManifolds(btManifoldArray& out) {
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i]) children_[i]->getAllContactManifolds(out);
}

}  // namespace eng

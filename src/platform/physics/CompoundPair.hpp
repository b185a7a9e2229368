#pragma once
/// What our compound pairs (a car's or the bike's body against the ground, or against a trigger) share with
/// Bullet's own compound pair, kept exactly as Bullet keeps it because the dispatcher's order of manifolds
/// follows the order they are made and released in: one child algorithm (and manifold) per child, made with
/// the pair in child order and made again when the compound's children change; a child's algorithm dropped when
/// its box leaves the other shape's, made anew when it comes back; a child worked with its own pose in place
/// of the body's.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btAlignedObjectArray.h>

class btCompoundShape;

namespace eng {

class CompoundPair : public btActivatingCollisionAlgorithm {
public:
    ~CompoundPair() override;

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override;
    void getAllContactManifolds(btManifoldArray& out) override;
    /// The algorithm child `i` of the compound holds; null while its box misses the other shape's.
    btCollisionAlgorithm* childAlgorithm(int i) const { return children_[i]; }

protected:
    /// `swapped` when the compound is the second of the pair.
    CompoundPair(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                 const btCollisionObjectWrapper* b, bool swapped);

    const btCollisionObjectWrapper* bodyOf(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const {
        return swapped_ ? b : a;
    }
    const btCollisionObjectWrapper* otherOf(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const {
        return swapped_ ? a : b;
    }
    /// Makes the children again when the compound's children changed since they were made; call first in
    /// every step.
    void followChanges(const btCollisionObjectWrapper* body, const btCollisionObjectWrapper* other);
    /// The algorithm to work child `index` (posed in `child`) with: a throwaway one for a closest-points query
    /// (`threshold` > 0), as Bullet's compound makes, else the child's own, made anew if it had been dropped.
    btCollisionAlgorithm* algorithmFor(int index, const btCollisionObjectWrapper& child,
                                       const btCollisionObjectWrapper* other, btScalar threshold);
    /// Works `algorithm` on child `index` (posed in `child`) against `other`, the result naming the child in
    /// place of the body meanwhile; frees a throwaway algorithm afterwards.
    void runChild(int index, btCollisionAlgorithm* algorithm, const btCollisionObjectWrapper& child,
                  const btCollisionObjectWrapper* other, const btDispatcherInfo& info, btManifoldResult* out);
    void dropChild(int i);
    /// Called after the children's algorithms were made, with their count.
    virtual void childrenMade(int count) {}

    btAlignedObjectArray<btCollisionAlgorithm*> children_;
    btManifoldArray manifolds_;  // scratch
    btPersistentManifold* shared_;

private:
    void makeChildren(const btCollisionObjectWrapper* body, const btCollisionObjectWrapper* other);
    void dropChildren();

    int revision_ = 0;
    bool swapped_;
    bool made_ = false;
};

}  // namespace eng

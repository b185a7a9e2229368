#pragma once
/// Overlap of a compound body (a car's or the bike's boxes and capsules) with a trigger's box, sphere or
/// capsule: Bullet's compound pair with each child's pose and box worked out once a step.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btAlignedObjectArray.h>

namespace eng {

class CompoundTriggerOverlap : public btActivatingCollisionAlgorithm {
public:
    /// `swapped` when the trigger is the first of the pair.
    CompoundTriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                           const btCollisionObjectWrapper* b, bool swapped);
    ~CompoundTriggerOverlap() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override;
    void getAllContactManifolds(btManifoldArray& out) override;
    /// The algorithm child `i` of the compound holds; null while its box misses the trigger's.
    btCollisionAlgorithm* childAlgorithm(int i) const { return children_[i]; }

    /// Makes the overlap for a (compound, convex) pair, or a (convex, compound) one when `m_swapped` is set,
    /// when a trigger is in it; a solid pair goes to `solid`. In the dispatcher's pool when it fits the
    /// pool's `poolElementSize`.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* solid = nullptr;
        int poolElementSize = 0;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

private:
    /// One child algorithm per child, made as the pair is, in child order.
    void makeChildren(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* trigger);
    void dropChild(int i);
    /// Brings the points the children hold up to this step's poses, for a closest-points query.
    void refreshChildren(btManifoldResult* out);

    btAlignedObjectArray<btCollisionAlgorithm*> children_;
    btAlignedObjectArray<bool> leaving_;  // scratch: the child's box misses the trigger's this step
    btManifoldArray manifolds_;           // scratch
    btPersistentManifold* shared_;
    int revision_ = 0;
    bool childrenWriteAnew_ = false;  // every child's algorithm is a trigger overlap, which rewrites its manifold
    bool swapped_;
};

}  // namespace eng

#pragma once
/// Overlap of a compound body (a car's or the bike's boxes and capsules) with a trigger's box, sphere or
/// capsule: Bullet's compound pair with each child's pose and box worked out once a step.
#include "platform/physics/CompoundPair.hpp"

namespace eng {

class CompoundTriggerOverlap : public CompoundPair {
public:
    /// `swapped` when the trigger is the first of the pair.
    CompoundTriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                           const btCollisionObjectWrapper* b, bool swapped);

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;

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
    void childrenMade(int count) override;
    /// Brings the points the children hold up to this step's poses, for a closest-points query.
    void refreshChildren(btManifoldResult* out);

    btAlignedObjectArray<bool> leaving_;  // scratch: the child's box misses the trigger's this step
    bool childrenWriteAnew_ = false;  // every child's algorithm is a trigger overlap, which rewrites its manifold
};

}  // namespace eng

#pragma once
/// Contact of a compound body (a car's or the bike's boxes and capsules) with the road mesh or the terrain:
/// Bullet's compound contact, with a child that no ground triangle comes near passed over unprocessed.
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/physics/CompoundPair.hpp"

class btCollisionShape;
class btConcaveShape;

namespace eng {

class CompoundGroundContact : public CompoundPair {
public:
    /// `swapped` when the ground is the first of the pair. The ground is a GridMeshShape or a PrunedHeightfield.
    CompoundGroundContact(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                          const btCollisionObjectWrapper* b, bool swapped);

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;

    /// Makes the algorithm for a (compound, ground) pair, or a (ground, compound) one when `m_swapped` is set,
    /// in the dispatcher's pool when it fits the pool's `poolElementSize`.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        int poolElementSize = 0;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

    /// Whether the ground `shape` may hand any triangle to a contact query for the box `aabbMin`..`aabbMax`
    /// (in the ground's frame); true for a shape of another kind.
    static bool groundMayMeet(const btCollisionShape& shape, const btVector3& aabbMin, const btVector3& aabbMax);

private:
    /// What a step finds of each child besides its algorithm.
    struct Child {
        bool touching = false;  // its manifolds held points after this step's refresh
        btScalar breaking = -1;  // its manifolds' contact breaking threshold; -1 when it has none
        bool leaving = false;   // its box misses the ground's this step
    };

    /// True when every triangle the ground hands the box `queryMin`..`queryMax` lies farther from the convex
    /// `child` than its contact could make a point of, with the manifold's `breaking` threshold.
    static bool everyTriangleApart(const btConcaveShape& ground, const btTransform& groundPose,
                                   const btCollisionShape& child, const btTransform& childPose,
                                   const btVector3& queryMin, const btVector3& queryMax, btScalar breaking);
    void childrenMade(int count) override { state_.resize(count); }

    btAlignedObjectArray<Child> state_;  // one per child
};

}  // namespace eng

#pragma once
/// Contact of a compound body (a car's or the bike's boxes and capsules) with the road mesh or the terrain:
/// Bullet's compound contact, with a child that no ground triangle comes near passed over unprocessed.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btCollisionShape;
class btConcaveShape;

namespace eng {

class CompoundGroundContact : public btActivatingCollisionAlgorithm {
public:
    /// `swapped` when the ground is the first of the pair. The ground is a GridMeshShape or a PrunedHeightfield.
    CompoundGroundContact(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                          const btCollisionObjectWrapper* b, bool swapped);
    ~CompoundGroundContact() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override;
    void getAllContactManifolds(btManifoldArray& out) override;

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
    struct Child {
        btCollisionAlgorithm* algorithm = nullptr;
        bool touching = false;  // its manifolds held points after this step's refresh
        btScalar breaking = -1;  // its manifolds' contact breaking threshold; -1 when it has none
        bool leaving = false;   // its box misses the ground's this step
    };

    /// True when every triangle the ground hands the box `queryMin`..`queryMax` lies farther from the convex
    /// `child` than its contact could make a point of, with the manifold's `breaking` threshold.
    static bool everyTriangleApart(const btConcaveShape& ground, const btTransform& groundPose,
                                   const btCollisionShape& child, const btTransform& childPose,
                                   const btVector3& queryMin, const btVector3& queryMax, btScalar breaking);
    /// One child algorithm per child, made as the pair is, in child order.
    void makeChildren(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* ground);
    void dropChild(Child& child);

    btAlignedObjectArray<Child> children_;
    btManifoldArray manifolds_;  // scratch
    btPersistentManifold* shared_;
    int revision_ = 0;
    bool swapped_;
};

}  // namespace eng

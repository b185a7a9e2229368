#pragma once
/// Bullet's collision algorithm for a pair with a trigger in it: whether the two convex shapes overlap,
/// recorded as one contact point at or below zero distance.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

class btConvexShape;
class btPersistentManifold;

namespace eng {

class TriggerOverlap : public btActivatingCollisionAlgorithm {
public:
    TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                   const btCollisionObjectWrapper* b);
    ~TriggerOverlap() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override;
    void getAllContactManifolds(btManifoldArray& out) override;

    /// Makes the overlap test for pairs with a trigger in them and leaves solid pairs to `solid`.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* solid = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

    enum class Verdict { Apart, Overlap, Unsure };
    /// The answer without a distance query, for pairs far enough from touching that rounding cannot decide
    /// it: boxes and spheres against each other, by their cores (shapes without margin) and the sum of the
    /// margins. Unsure near touching and for other shapes; the distance query answers those.
    static Verdict quick(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                         const btTransform& tb);

private:
    /// The same, with the pair's margins already summed.
    static Verdict quick(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                         const btTransform& tb, btScalar margins);

    btPersistentManifold* manifold_;
};

}  // namespace eng

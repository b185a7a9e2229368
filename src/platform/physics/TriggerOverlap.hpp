#pragma once
/// Bullet's collision algorithm for a pair with a trigger in it: which parts of the two shapes overlap. A
/// trigger needs no contact point, so the pair holds no manifold: the world reads the touching parts from the
/// pairs themselves after the step.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

#include <vector>

class btConvexShape;
class btCompoundShape;

namespace eng {

class TriggerOverlap : public btActivatingCollisionAlgorithm {
public:
    /// Every live overlap algorithm of one world, in the order they were made (the last one made takes the
    /// place of one that goes), for the world to read after a step.
    using Registry = std::vector<TriggerOverlap*>;

    TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                   const btCollisionObjectWrapper* b, Registry* registry);
    ~TriggerOverlap() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override;
    /// None: the pair keeps what touches in itself.
    void getAllContactManifolds(btManifoldArray&) override {}

    /// The pair's objects, the compound body (when one of them is) first.
    const btCollisionObject* first() const { return first_; }
    const btCollisionObject* second() const { return second_; }
    /// As the last step found them: the children of `first`'s compound that overlap `second` (each once, in
    /// child order), or -1 for `first` whole when it is no compound.
    const std::vector<int>& touching() const { return touching_; }

    /// Makes the overlap for convex or compound pairs with a trigger in them and leaves solid pairs to `solid`.
    /// In the dispatcher's pool when it fits the pool's `poolElementSize`.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* solid = nullptr;
        Registry* registry = nullptr;
        int poolElementSize = 0;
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
    /// Whether two convex shapes overlap: the quick answer, else the distance query.
    static bool overlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                        const btTransform& tb);

private:
    /// The same, with the pair's margins already summed.
    static Verdict quick(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                         const btTransform& tb, btScalar margins);
    /// Whether a part of `compound` at `pose` overlaps the convex `other` at `otherPose`, whose box is
    /// `otherMin`..`otherMax`; child `i` is added to `touching_` when `top`.
    bool compoundTouches(const btCompoundShape& compound, const btTransform& pose, const btConvexShape& other,
                         const btTransform& otherPose, const btVector3& otherMin, const btVector3& otherMax,
                         bool top);
    /// The same with the compound's box at `pose` already known.
    bool compoundTouches(const btCompoundShape& compound, const btTransform& pose, const btVector3& lo,
                         const btVector3& hi, const btConvexShape& other, const btTransform& otherPose,
                         const btVector3& otherMin, const btVector3& otherMax, bool top);

    const btCollisionObject* first_;
    const btCollisionObject* second_;
    bool swapped_;  // the dispatcher hands the pair's objects as (second, first)
    Registry* registry_;
    std::size_t place_;  // in the registry
    std::vector<int> touching_;
};

}  // namespace eng

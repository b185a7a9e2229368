#pragma once
/// Bullet's contact algorithm for a box, sphere or capsule against the road mesh or the terrain: Bullet's own
/// per-triangle contact, handed only the triangles that no axis shows to lie too far away to touch.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

class btConvexShape;

namespace eng {

class GroundContact : public btActivatingCollisionAlgorithm {
public:
    GroundContact(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                  const btCollisionObjectWrapper* b, bool swapped);

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override;
    void getAllContactManifolds(btManifoldArray& out) override;

    /// Makes the algorithm for a (convex, ground) pair, or a (ground, convex) one when `m_swapped` is set, in
    /// the dispatcher's pool when it fits the pool's `poolElementSize`.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        int poolElementSize = 0;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

    /// What a convex reaches along any direction, in the ground's frame: its centre, the half axes of its core
    /// (a box's three, a capsule's one, none for a sphere) and the rounding about that core.
    struct Reach {
        btVector3 centre{0, 0, 0};
        btVector3 axes[3];
        int axisCount = 0;
        btScalar rounding = 0;
        bool known = false;  // false for shapes it does not cover: every triangle is then kept
    };
    /// The reach of `shape` placed at `pose` (in the ground's frame).
    static Reach reachOf(const btConvexShape& shape, const btTransform& pose);
    /// True when an axis (the triangle's normal, the convex's axes, their crossings with the edges) parts the
    /// triangle from the convex by more than `gap`, so no contact point can come of the triangle.
    static bool apart(const Reach& reach, const btVector3* triangle, btScalar gap);
    /// Added to the gap for rounding between that test and Bullet's own distance: both work in single
    /// precision on coordinates of up to a few kilometres, a few ulps of which stay well below a millimetre.
    static constexpr btScalar kRoundingSlack = 1e-3f;

private:
    /// Bullet's per-triangle callback with the plane test in front of it.
    struct Triangles : btConvexTriangleCallback {
        using btConvexTriangleCallback::btConvexTriangleCallback;
        void processTriangle(btVector3* triangle, int partId, int triangleIndex) override;
        const Reach* reach = nullptr;  // of the convex in the contact being made
        btScalar gap = 0;
    };

    Triangles triangles_;
    bool swapped_;
};

}  // namespace eng

#pragma once
/// The ray results every ray of the world reports into: the nearest accepted hit, or every one.
#include "platform/physics/detail/WorldState.hpp"

namespace eng {

/// The compound child a ray met (Bullet reports it as the triangle index of the shape info).
inline int childOf(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}


struct PhysicsWorld::Impl::ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const PhysicsWorld::Impl& impl, const QueryFilter& f, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), impl(impl), filter(f) {
        // Boxes, spheres and capsules are met exactly (castObject); against any other convex shape Bullet's
        // default ray is millimetres off, which a stiff suspension feels as noise, and its GJK cast is closer.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl.mayAccept(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int c = impl.accepted(filter, r.m_collisionObject, childOf(r));
        if (c < 0) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const PhysicsWorld::Impl& impl;
    QueryFilter filter;
    int collider = -1;
};

struct PhysicsWorld::Impl::EveryRay : btCollisionWorld::RayResultCallback {
    using Hit = EveryRayHit;
    EveryRay(const PhysicsWorld::Impl& impl, const QueryFilter& f) : impl(impl), filter(f) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl.mayAccept(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int c = impl.accepted(filter, r.m_collisionObject, childOf(r));
        if (c < 0) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_hitFraction, c, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit counts
    }
    const PhysicsWorld::Impl& impl;
    QueryFilter filter;
    std::vector<Hit> hits;
};

}  // namespace eng

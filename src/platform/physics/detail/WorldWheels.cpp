// The wheels' ground: each body's wheel rays meet the scenery and bodies gathered round it, then the solver runs.
#include "platform/physics/detail/WorldState.hpp"
#include "platform/physics/detail/WorldRays.hpp"

namespace eng {

WheelSolver::Mount PhysicsWorld::Impl::mountOf(const BodySlot& bs, const WheelCollider& w) const {
    const Transform& t = w.transform();
    btTransform local = objectPose(*bs.rb).inverse() * pose(t.position() + t.rotation() * w.center, t.rotation());
    return {ms(local.getOrigin()) - bs.rb->centerOfMass_, ms(local.getRotation())};
}

// Step: wheels ---------------------------------------------------------------------------------------------
void PhysicsWorld::Impl::beforeTick(float step) {
    auto start = self.profiling_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    pushes.clear();
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        BodySlot& bs = bodies[b];
        if (!bs.rb || !bs.inWorld || bs.rb->kinematic_) continue;
        holdFrozenRotation(bs);
        if (!bs.wheels.empty()) runWheels(static_cast<int>(b), step);
    }
    for (const auto& p : pushes) {
        btRigidBody& other = *bodies[static_cast<std::size_t>(p.body)].body;
        other.activate(true);
        other.applyImpulse(bt(p.impulse), bt(p.point) - other.getCenterOfMassPosition());
    }
    if (self.profiling_)
        wheelSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Bullet's zero inertia keeps impulses from turning a frozen axis, but a turn about the other axes carries
/// the axis round while the world-space spin stays: take the spin about frozen body axes out each step.
void PhysicsWorld::Impl::holdFrozenRotation(BodySlot& bs) {
    int c = static_cast<int>(bs.rb->constraints_) & static_cast<int>(RigidbodyConstraints::FreezeRotation);
    if (!c) return;
    btMatrix3x3 basis = bs.body->getWorldTransform().getBasis();
    btVector3 w = bs.body->getAngularVelocity();
    for (int axis = 0; axis < 3; ++axis)
        if (c & (16 << axis)) {
            btVector3 a = basis.getColumn(axis);
            w -= a * a.dot(w);
        }
    bs.body->setAngularVelocity(w);
}

void PhysicsWorld::Impl::runWheels(int b, float step) {
    BodySlot& bs = bodies[static_cast<std::size_t>(b)];
    btRigidBody& body = *bs.body;
    wheelScratch.clear();
    bool wantsWake = false;
    for (int k : bs.wheels) {
        auto* w = static_cast<WheelCollider*>(colliders[static_cast<std::size_t>(k)].c);
        wheelScratch.push_back(w);
        wantsWake |= w->motorTorque != 0.0f || w->brakeTorque < w->lastBrake_ || w->steerAngle != w->lastSteer_;
    }
    if (!body.isActive()) {
        if (!wantsWake) return;
        body.activate(true);
    }
    if (bs.sprungDirty) {
        WheelSolver::shareMass(bs.rb->mass_, wheelScratch, bs.mounts);
        bs.sprungDirty = false;
    }
    WheelSolver::Body state;
    state.com = ms(body.getCenterOfMassPosition());
    state.rotation = ms(body.getOrientation());
    state.velocity = ms(body.getLinearVelocity());
    state.angularVelocity = ms(body.getAngularVelocity());
    state.invMass = body.getInvMass();
    state.invInertiaLocal = ms(body.getInvInertiaDiagLocal());
    state.gravity = ms(body.getGravity());
    // Bullet has already added the step's gravity to the total force before the pre-tick.
    state.pendingVelocity = ms(body.getTotalForce() * body.getInvMass() * body.getLinearFactor() * step);
    state.pendingAngularVelocity = ms(body.getInvInertiaTensorWorld() * body.getTotalTorque() * step);
    Vector3 dv, dw;
    gatherGround(bs, b, step);
    auto cast = [&](Vector3 from, Vector3 to) {
        if (!self.profiling_) return castWheel(from, to, b);
        auto start = std::chrono::steady_clock::now();
        WheelSolver::Ground g = castWheel(from, to, b);
        self.profile_.wheelRays += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return g;
    };
    WheelSolver::step(state, wheelScratch, bs.mounts, step, cast, dv, dw, pushes);
    body.setLinearVelocity(body.getLinearVelocity() + bt(dv) * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() + bt(dw));
}


PhysicsWorld::Impl::GroundCandidate PhysicsWorld::Impl::groundCandidate(const btCollisionObject* o) {
    GroundCandidate gc;
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    gc.lo = p->m_aabbMin;
    gc.hi = p->m_aabbMax;
    gc.object = o;
    gc.id = p->m_uniqueId;
    int type = o->getCollisionShape()->getShapeType();
    gc.kind = type == TERRAIN_SHAPE_PROXYTYPE      ? GroundCandidate::Kind::Terrain
              : type == GridMeshShape::kShapeType ? GroundCandidate::Kind::Mesh
                                                  : GroundCandidate::Kind::Other;
    gc.turned = true;
    if (gc.kind != GroundCandidate::Kind::Other) {
        gc.inverse = o->getWorldTransform().inverse();
        gc.turned = !(gc.inverse.getBasis() == btMatrix3x3::getIdentity());
    }
    return gc;
}

void PhysicsWorld::Impl::gatherGround(const BodySlot& bs, int b, float step) {
    // Every wheel ray lies within (mount distance + travel + two radii) of the centre of mass; add the step's
    // motion so the list still holds wherever the body is when the rays are cast.
    float reach = 0.0f;
    for (std::size_t w = 0; w < bs.wheels.size(); ++w) {
        const auto& wc = static_cast<const WheelCollider&>(*colliders[static_cast<std::size_t>(bs.wheels[w])].c);
        reach = std::max(reach, bs.mounts[w].position.magnitude() + std::max(0.0f, wc.suspensionDistance) +
                                    2.0f * std::max(0.01f, wc.radius));
    }
    if (!std::isfinite(reach)) reach = 10.0f;
    reach += bs.body->getLinearVelocity().length() * step;
    const btVector3 c = bs.body->getCenterOfMassPosition(), r(reach, reach, reach);
    const btVector3 lo = c - r, hi = c + r;
    const int own = b + 1;

    // Scenery only changes when it is added, removed or moved, so the padded box's list is kept while the
    // reach stays inside it. A body going this far in a step or teleported simply asks again.
    if (sceneryNear.size() < bodies.size()) sceneryNear.resize(bodies.size());
    KeptScenery<GroundCandidate>& near = sceneryNear[static_cast<std::size_t>(b)];
    if (!near.covers(lo, hi, sceneryGeneration)) {
        constexpr btScalar kPad = 3.0f;  // metres round the reach: a refresh every few metres of travel
        // The ray takes the nearest hit whatever the order, and ties go to the first object tested, so the
        // order is a fixed one.
        near.gather(broadphase, lo, hi, kPad, sceneryGeneration, groundCandidate,
                    [](const GroundCandidate& x, const GroundCandidate& y) { return x.id < y.id; });
    }

    // The other bodies whose boxes meet the reach, merged with the scenery that does in the same fixed order.
    groundBodies.clear();
    for (const BodySlot& other : bodies) {
        if (!other.rb || !other.inWorld) continue;
        const btRigidBody* o = other.body.get();
        const btBroadphaseProxy* p = o->getBroadphaseHandle();  // none while the body is out of Bullet's world
        if (!p || o->getUserIndex2() == own || !o->hasContactResponse()) continue;
        if (TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) groundBodies.push_back(groundCandidate(o));
    }
    auto byId = [](const GroundCandidate& x, const GroundCandidate& y) { return x.id < y.id; };
    std::sort(groundBodies.begin(), groundBodies.end(), byId);
    groundCandidates.clear();
    auto body = groundBodies.cbegin();
    for (const GroundCandidate& piece : near.list) {
        if (!TestAabbAgainstAabb2(lo, hi, piece.lo, piece.hi)) continue;
        for (; body != groundBodies.cend() && body->id < piece.id; ++body) groundCandidates.push_back(&*body);
        groundCandidates.push_back(&piece);
    }
    for (; body != groundBodies.cend(); ++body) groundCandidates.push_back(&*body);
}

namespace {

/// Hands a triangle the ray crosses to the ray's result with its normal in world space.
struct MeshRayBridge : btTriangleRaycastCallback {
    MeshRayBridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
                  const btCollisionObject* object)
        : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object) {}
    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo info{part, triangle};
        btCollisionWorld::LocalRayResult r(object, &info, object->getWorldTransform().getBasis() * normalLocal,
                                           fraction);
        return result.addSingleResult(r, true);
    }
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject* object;
};

}  // namespace

// Bullet would meet a concave shape of its own kind with the ray's whole box, which for a long slanted ray
// over a winding road covers a great many cells; the mesh's own walk visits only the cells under the ray.
void PhysicsWorld::Impl::castOnMesh(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                                    const btTransform& inverse, btCollisionWorld::RayResultCallback& ray) {
    castOnMeshLocal(inverse * from, inverse * to, o, ray);
}

void PhysicsWorld::Impl::castOnMeshLocal(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                                         btCollisionWorld::RayResultCallback& ray) {
    auto* mesh = static_cast<const GridMeshShape*>(o->getCollisionShape());
    MeshRayBridge bridge(from, to, ray, o);
    bridge.m_hitFraction = ray.m_closestHitFraction;
    mesh->processRay(bridge);
}

WheelSolver::Ground PhysicsWorld::Impl::castWheel(Vector3 from, Vector3 to, int ownBody) const {
    QueryFilter f;
    f.ignoreBody = ownBody;
    btVector3 a = bt(from), b = bt(to);
    ClosestRay ray(*this, f, a, b);
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    for (const GroundCandidate* candidate : groundCandidates) {
        const GroundCandidate& gc = *candidate;
        if (!TestAabbAgainstAabb2(lo, hi, gc.lo, gc.hi)) continue;
        const btCollisionObject* o = gc.object;
        if (gc.kind == GroundCandidate::Kind::Mesh) {
            if (o->getUserIndex() < 0) {
                castOnMeshLocal(gc.toLocal(a), gc.toLocal(b), o, ray);
                continue;
            }
            // A piece of scenery holds one collider, which the filter takes or refuses for every triangle
            // alike: asked once, and the mesh's nearest crossing recorded as the ray's own result would.
            const int c = o->getUserIndex();
            const ColliderSlot& slot = colliders[static_cast<std::size_t>(c)];
            if (!f.accepts(*slot.c, slot.body)) continue;
            auto* mesh = static_cast<const GridMeshShape*>(o->getCollisionShape());
            btScalar fraction = ray.m_closestHitFraction;
            btVector3 normal;
            int triangle;
            if (mesh->castRay(gc.toLocal(a), gc.toLocal(b), ray.m_flags, fraction, normal, triangle)) {
                ray.collider = c;
                ray.m_closestHitFraction = fraction;
                ray.m_collisionObject = o;
                ray.m_hitNormalWorld = o->getWorldTransform().getBasis() * normal;
                ray.m_hitPointWorld.setInterpolate3(ray.m_rayFromWorld, ray.m_rayToWorld, fraction);
            }
            continue;
        }
        if (gc.kind == GroundCandidate::Kind::Terrain) {
            auto* terrain = static_cast<const PrunedHeightfield*>(o->getCollisionShape());
            const btTransform& t = o->getWorldTransform();
            btScalar fraction;
            btVector3 normal;
            bool handled;
            bool hit = terrain->castShort(gc.toLocal(a), gc.toLocal(b), fraction, normal, handled);
            if (handled) {
                if (hit && fraction < ray.m_closestHitFraction) {
                    btCollisionWorld::LocalShapeInfo info{-1, -1};
                    btCollisionWorld::LocalRayResult result(o, &info, t.getBasis() * normal, fraction);
                    ray.addSingleResult(result, true);
                }
                continue;
            }
        }
        castObject(a, b, o, ray);
    }
    WheelSolver::Ground g;
    if (!ray.hasHit() || ray.collider < 0) return g;
    const ColliderSlot& s = colliders[static_cast<std::size_t>(ray.collider)];
    g.hit = true;
    g.distance = ray.m_closestHitFraction * (to - from).magnitude();
    g.point = ms(ray.m_hitPointWorld);
    g.normal = ms(ray.m_hitNormalWorld.normalized());
    g.collider = s.c;
    if (s.body >= 0) {
        const BodySlot& gb = bodies[static_cast<std::size_t>(s.body)];
        const btRigidBody& other = *gb.body;
        g.velocity = ms(other.getVelocityInLocalPoint(ray.m_hitPointWorld - other.getCenterOfMassPosition()));
        if (!gb.rb->kinematic_) g.body = s.body;
    }
    return g;
}

}  // namespace eng

// Queries: rays, fans of rays and sphere overlaps.
#include "platform/physics/detail/WorldState.hpp"
#include "platform/physics/detail/WorldRays.hpp"

namespace eng {

namespace {

// The slab test's set-up for one ray, made as the broadphase's own ray walk makes it: the inverse of its
// direction, each axis's sign, and its length along that direction.
struct RaySlab {
    btVector3 inverse;
    unsigned signs[3];
    btScalar length;

    RaySlab(const btVector3& from, const btVector3& to) {
        const btVector3 d = (to - from).normalized();
        for (int k = 0; k < 3; ++k) {
            inverse[k] = d[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[k];
            signs[k] = inverse[k] < 0.0;
        }
        length = d.dot(to - from);
    }
};


/// Hands the hits Bullet finds in a compound's child on to the ray's result, naming the child.
struct ChildRay : btCollisionWorld::RayResultCallback {
    ChildRay(btCollisionWorld::RayResultCallback& result, int child) : result(result), child(child) {
        m_closestHitFraction = result.m_closestHitFraction;
        m_flags = result.m_flags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return result.needsCollision(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // The child, even when Bullet named a triangle of a mesh child: the hit must resolve to its collider.
        btCollisionWorld::LocalShapeInfo info{-1, child};
        r.m_localShapeInfo = &info;
        btScalar f = result.addSingleResult(r, normalInWorldSpace);
        m_closestHitFraction = result.m_closestHitFraction;
        return f;
    }
    btCollisionWorld::RayResultCallback& result;
    int child;
};

/// A primitive's exact answer, reported as Bullet reports a convex shape's hit (normal in world space, only
/// when nearer than the result's nearest so far); false when the shape is not one ShapeRay answers.
bool castPrimitive(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                   const btCollisionShape& shape, const btTransform& pose, btCollisionWorld::LocalShapeInfo* info,
                   btCollisionWorld::RayResultCallback& ray) {
    float fraction;
    btVector3 normal;
    ShapeRay::Answer answer = ShapeRay::cast(shape, pose, from, to, fraction, normal);
    if (answer == ShapeRay::Answer::NotMine) return false;
    if (answer == ShapeRay::Answer::Hit && fraction < ray.m_closestHitFraction) {
        btCollisionWorld::LocalRayResult r(o, info, normal, fraction);
        ray.addSingleResult(r, true);
    }
    return true;
}

}  // namespace

// Boxes, spheres and capsules, alone or as children of a compound, are met exactly by ShapeRay; grid meshes and
// the land walk their own cells; anything else (a compound's mesh child) by Bullet's ray test. A compound's children are met in
// order, so a tie goes to the first, as with Bullet's walk of them.
void PhysicsWorld::Impl::castObject(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                                    btCollisionWorld::RayResultCallback& ray) {
    const btCollisionShape& shape = *o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (castPrimitive(from, to, o, shape, pose, nullptr, ray)) return;
    if (shape.getShapeType() == GridMeshShape::kShapeType) {
        castOnMesh(from, to, o, o->getWorldTransform().inverse(), ray);
        return;
    }
    if (shape.getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
        // The land's own cell walk: Bullet's walks the ray's path with a box per step and gathers its
        // triangles through a callback each.
        btScalar fraction;
        btVector3 normal;
        bool handled;
        const bool hit = static_cast<const PrunedHeightfield&>(shape).castLong(pose.invXform(from), pose.invXform(to),
                                                                               fraction, normal, handled);
        if (handled) {
            if (hit && fraction < ray.m_closestHitFraction) {
                btCollisionWorld::LocalShapeInfo info{-1, -1};
                btCollisionWorld::LocalRayResult r(o, &info, pose.getBasis() * normal, fraction);
                ray.addSingleResult(r, true);
            }
            return;
        }
    }
    const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), const_cast<btCollisionShape*>(&shape),
                                        pose, ray);
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        const btTransform childPose = pose * compound.getChildTransform(i);
        btCollisionWorld::LocalShapeInfo info{-1, i};
        if (castPrimitive(from, to, o, child, childPose, &info, ray)) continue;
        ChildRay named(ray, i);
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o),
                                        const_cast<btCollisionShape*>(&child), childPose, named);
    }
}

void PhysicsWorld::Impl::castAlong(const btVector3& from, const btVector3& to,
                                   btCollisionWorld::RayResultCallback& ray) {
    // The broadphase's own ray walk (its moving set, then its resting set; each depth first, second child
    // first), handing each object whose box the ray crosses to the one narrow test, with one difference: the
    // ray it tests the boxes with ends just past the nearest hit so far. A hit lies inside its object's box, so
    // a box entered beyond that point holds nothing nearer; the slack covers rounding in the box test, and
    // the order of the objects still tested is the broadphase's, so ties between equal hits go as before.
    const RaySlab slab(from, to);
    const btScalar length = slab.length;
    const btScalar slack = btScalar(0.01) + btScalar(1e-3) * length;
    btScalar reach = length;  // how far along the ray a box may begin and still be looked into
    auto shorten = [&] {
        const btScalar f = ray.m_closestHitFraction;
        if (f < btScalar(1.0)) reach = std::min(length, f * length + slack);
    };
    btAlignedObjectArray<const btDbvtNode*>& stack = rayStack;
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        int depth = 1;
        if (stack.size() < 64) stack.resize(64);
        stack[0] = set.m_root;
        btVector3 bounds[2];
        do {
            const btDbvtNode* node = stack[--depth];
            bounds[0] = node->volume.Mins();
            bounds[1] = node->volume.Maxs();
            btScalar tmin = 1.0f;
            if (!btRayAabb2(from, slab.inverse, slab.signs, bounds, tmin, 0.0f, reach)) continue;
            if (node->isinternal()) {
                if (depth + 2 > stack.size()) stack.resize(stack.size() * 2);
                stack[depth++] = node->childs[0];
                stack[depth++] = node->childs[1];
                continue;
            }
            if (ray.m_closestHitFraction == btScalar(0.0)) return;  // nothing can be nearer
            auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
            if (!ray.needsCollision(proxy)) continue;
            castObject(from, to, static_cast<const btCollisionObject*>(proxy->m_clientObject), ray);
            shorten();
        } while (depth);
    }
}

// Queries ------------------------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) const {
    // No layer in the mask: no collider can answer, so the walk is spared.
    if (layerMask == 0) return false;
    Vector3 dir = direction.normalized();
    if (!origin.isFinite() || !dir.isFinite() || dir == Vector3{} || std::isnan(maxDistance) || maxDistance <= 0.0f)
        return false;
    float length = std::min(maxDistance, 1.0e6f);
    QueryFilter f{layerMask, triggers == QueryTriggerInteraction::Collide, -1};
    btVector3 a = bt(origin), b = bt(origin + dir * length);
    Impl::ClosestRay ray(*impl_, f, a, b);
    impl_->castAlong(a, b, ray);
    return impl_->reportNearest(ray, length, hit);
}

bool PhysicsWorld::Impl::reportNearest(const ClosestRay& ray, float length, RaycastHit& hit) const {
    if (!ray.hasHit() || ray.collider < 0) return false;
    const auto& s = colliders[static_cast<std::size_t>(ray.collider)];
    hit.point = ms(ray.m_hitPointWorld);
    hit.normal = ms(ray.m_hitNormalWorld.normalized());
    hit.distance = ray.m_closestHitFraction * length;
    hit.collider = s.c;
    hit.gameObject = &s.c->gameObject();
    hit.rigidbody = s.c->body_;
    hit.transform = s.c->body_ ? &s.c->body_->transform() : &s.c->transform();
    return true;
}


void PhysicsWorld::Impl::listHits(std::vector<EveryRayHit>& hits, Vector3 origin, Vector3 dir, float length,
                                  std::vector<RaycastHit>& out) const {
    using Hit = EveryRayHit;
    out.clear();
    std::sort(hits.begin(), hits.end(), [&](const Hit& x, const Hit& y) {
        if (x.collider != y.collider) return x.collider < y.collider;
        return x.fraction < y.fraction;
    });
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (i > 0 && hits[i].collider == hits[i - 1].collider) continue;
        const auto& h = hits[i];
        const auto& s = colliders[static_cast<std::size_t>(h.collider)];
        RaycastHit r;
        r.distance = h.fraction * length;
        r.point = origin + dir * r.distance;
        r.normal = ms(h.normal.normalized());
        r.collider = s.c;
        r.gameObject = &s.c->gameObject();
        r.rigidbody = s.c->body_;
        r.transform = s.c->body_ ? &s.c->body_->transform() : &s.c->transform();
        out.push_back(r);
    }
    // A stable sort takes a buffer even for one element; one hit is the common case.
    if (out.size() < 2) return;
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->serial() < y.collider->serial();
    });
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers, const Rigidbody* ignore) const {
    Vector3 dir = direction.normalized();
    if (!origin.isFinite() || !dir.isFinite() || dir == Vector3{} || std::isnan(maxDistance) || maxDistance <= 0.0f)
        return {};
    float length = std::min(maxDistance, 1.0e6f);
    const int skipped = ignore && ignore->world_ == this ? ignore->slot_ : -1;
    QueryFilter f{layerMask, triggers == QueryTriggerInteraction::Collide, skipped};
    btVector3 a = bt(origin), b = bt(origin + dir * length);
    Impl::EveryRay ray(*impl_, f);
    impl_->castAlong(a, b, ray);
    std::vector<RaycastHit> out;
    impl_->listHits(ray.hits, origin, dir, length, out);
    return out;
}

namespace {

/// The box the broadphase filed an object under (its own box, fattened while it moves): what a broadphase
/// query over a box tests.
const btDbvtVolume& filedBox(const btCollisionObject* o) {
    return static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume;
}

bool byBroadphaseNumber(const btCollisionObject* x, const btCollisionObject* y) {
    return x->getBroadphaseHandle()->m_uniqueId < y->getBroadphaseHandle()->m_uniqueId;
}

}  // namespace

// A broadphase query reports each object whose filed box meets the query's box. Bodies move every step and
// are few, so they are tested here directly; static scenery stays put between the changes that move
// `sceneryGeneration` on, so a list from a padded box, tested here against the fan's own box, finds the same
// pieces. Only a query that ignores triggers from a body of its own keeps a list: a body's triggers move
// with it without being bodies of their own.
void PhysicsWorld::Impl::gatherFan(const btVector3& lo, const btVector3& hi, const QueryFilter& f) {
    fanObjects.clear();
    if (f.triggers || f.ignoreBody < 0) {
        struct Collect : btBroadphaseAabbCallback {
            const Impl* impl;
            const QueryFilter* filter;
            std::vector<const btCollisionObject*>* found;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (impl->mayAccept(*filter, o)) found->push_back(o);
                return true;
            }
        } collect;
        collect.impl = this;
        collect.filter = &f;
        collect.found = &fanObjects;
        broadphase.aabbTest(lo, hi, collect);
        std::sort(fanObjects.begin(), fanObjects.end(), byBroadphaseNumber);
        return;
    }

    if (fanScenery.size() < bodies.size()) fanScenery.resize(bodies.size());
    KeptScenery<const btCollisionObject*>& near = fanScenery[static_cast<std::size_t>(f.ignoreBody)];
    if (!near.covers(lo, hi, sceneryGeneration)) {
        constexpr btScalar kPad = 4.0f;  // metres round the box: a refresh every few metres of travel
        near.gather(
            broadphase, lo, hi, kPad, sceneryGeneration, [](const btCollisionObject* o) { return o; },
            byBroadphaseNumber);
    }
    gatherKept(near, lo, hi, f);
}

void PhysicsWorld::Impl::gatherKept(const KeptScenery<const btCollisionObject*>& near, const btVector3& lo,
                                    const btVector3& hi, const QueryFilter& f) {
    fanObjects.clear();
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    fanBodies.clear();
    for (const BodySlot& other : bodies) {
        if (!other.rb || !other.inWorld) continue;
        const btRigidBody* o = other.body.get();
        if (!o->getBroadphaseHandle()) continue;  // none while the body is out of Bullet's world
        if (Intersect(filedBox(o), box) && mayAccept(f, o)) fanBodies.push_back(o);
    }
    if (fanBodies.size() > 1) std::sort(fanBodies.begin(), fanBodies.end(), byBroadphaseNumber);
    auto body = fanBodies.cbegin();
    for (const btCollisionObject* piece : near.list) {
        if (!Intersect(filedBox(piece), box) || !mayAccept(f, piece)) continue;
        for (; body != fanBodies.cend() && byBroadphaseNumber(*body, piece); ++body) fanObjects.push_back(*body);
        fanObjects.push_back(piece);
    }
    fanObjects.insert(fanObjects.end(), body, fanBodies.cend());
}

// The nearest of each object's own answer is the nearest hit whatever order the objects are met in, so a list
// of what stands round the ray serves as well as the broadphase's walk; only between hits at exactly the same
// distance may the two pick different colliders. Each object's box is first tested as the walk tests it.
bool PhysicsWorld::RaycastNear(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                               int layerMask) const {
    if (layerMask == 0) return false;
    Vector3 dir = direction.normalized();
    if (!origin.isFinite() || !dir.isFinite() || dir == Vector3{} || std::isnan(maxDistance) || maxDistance <= 0.0f)
        return false;
    const float length = std::min(maxDistance, 1.0e6f);
    const QueryFilter f{layerMask, false, -1};
    const btVector3 a = bt(origin), b = bt(origin + dir * length);
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    Impl& w = *impl_;
    Impl::KeptScenery<const btCollisionObject*>* near = nullptr;
    for (auto& kept : w.nearScenery)
        if (kept.covers(lo, hi, w.sceneryGeneration)) near = &kept;
    if (!near) {
        constexpr btScalar kPad = 10.0f;  // metres round the ray: a route's object gathers again every ten
        near = &w.nearScenery[w.nearNext];
        w.nearNext = (w.nearNext + 1) % w.nearScenery.size();
        near->gather(
            w.broadphase, lo, hi, kPad, w.sceneryGeneration, [](const btCollisionObject* o) { return o; },
            byBroadphaseNumber);
    }
    w.gatherKept(*near, lo, hi, f);

    const RaySlab slab(a, b);
    Impl::ClosestRay ray(w, f, a, b);
    for (const btCollisionObject* o : w.fanObjects) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        btVector3 bounds[2] = {p->m_aabbMin, p->m_aabbMax};
        btScalar tmin = 1.0;
        if (!btRayAabb2(a, slab.inverse, slab.signs, bounds, tmin, 0.0, slab.length)) continue;
        Impl::castObject(a, b, o, ray);
        if (ray.m_closestHitFraction == btScalar(0.0)) break;  // nothing can be nearer
    }
    return w.reportNearest(ray, length, hit);
}

std::vector<std::vector<RaycastHit>> PhysicsWorld::RaycastFan(Vector3 origin, std::span<const Vector3> directions,
                                                              std::span<const float> maxDistances, int layerMask,
                                                              QueryTriggerInteraction triggers,
                                                              const Rigidbody* ignore) const {
    std::vector<std::vector<RaycastHit>> out;
    RaycastFan(origin, directions, maxDistances, out, layerMask, triggers, ignore);
    return out;
}

void PhysicsWorld::RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<const float> maxDistances,
                              std::vector<std::vector<RaycastHit>>& out, int layerMask,
                              QueryTriggerInteraction triggers, const Rigidbody* ignore) const {
    const std::size_t n = std::min(directions.size(), maxDistances.size());
    out.resize(directions.size());
    for (auto& hits : out) hits.clear();
    if (!origin.isFinite() || n == 0) return;
    const int skipped = ignore && ignore->world_ == this ? ignore->slot_ : -1;
    QueryFilter f{layerMask, triggers == QueryTriggerInteraction::Collide, skipped};

    // First the objects round the origin as far as the longest ray reaches, whichever way the rays point:
    // most fans find none there and need no ray worked out at all.
    float longest = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        if (maxDistances[i] > longest) longest = std::min(maxDistances[i], 1.0e6f);  // NaN is never greater
    if (longest <= 0.0f) return;
    Impl& w = *impl_;
    const btVector3 from = bt(origin);
    const btScalar around = longest * 1.001f + 0.01f;  // a unit direction's rounding stays well inside
    w.gatherFan(from - btVector3(around, around, around), from + btVector3(around, around, around), f);
    if (w.fanObjects.empty()) return;

    std::vector<Impl::FanRay>& rays = w.fanRays;
    if (rays.size() < n) rays.resize(n);
    std::size_t count = 0;
    btVector3 lo = from, hi = from;
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 dir = directions[i].normalized();
        float maxDistance = maxDistances[i];
        if (!dir.isFinite() || dir == Vector3{} || std::isnan(maxDistance) || maxDistance <= 0.0f) continue;
        Impl::FanRay& r = rays[count++];
        r.index = i;
        r.dir = dir;
        r.length = std::min(maxDistance, 1.0e6f);
        r.to = bt(origin + dir * r.length);
        r.box = r.slab = false;
        lo.setMin(r.to);
        hi.setMax(r.to);
    }
    if (count == 0) return;

    // Of those, the ones the broadphase would report for the box round every ray; each ray then meets only
    // those its path crosses.
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    std::erase_if(w.fanObjects, [&](const btCollisionObject* o) { return !Intersect(filedBox(o), box); });
    if (w.fanObjects.empty()) return;
    // Rounding lets the slab test pass a box a hair beyond a ray's ends: each ray's own box is widened by far
    // more than that (a centimetre, and more far from the origin), so it never turns away what the slab test
    // would take.
    const btScalar reach = maxAbs(origin);
    Impl::EveryRay ray(w, f);
    for (std::size_t k = 0; k < count; ++k) {
        Impl::FanRay& r = rays[k];
        ray.hits.clear();
        for (const btCollisionObject* o : w.fanObjects) {
            const btBroadphaseProxy* p = o->getBroadphaseHandle();
            if (!r.box) {
                const btScalar slack = 0.01f + 1e-5f * (reach + r.length);
                const btVector3 pad(slack, slack, slack);
                r.lo = from;
                r.lo.setMin(r.to);
                r.lo -= pad;
                r.hi = from;
                r.hi.setMax(r.to);
                r.hi += pad;
                r.box = true;
            }
            if (!TestAabbAgainstAabb2(r.lo, r.hi, p->m_aabbMin, p->m_aabbMax)) continue;
            if (!r.slab) {
                // The same slab test the broadphase's own ray walk makes, against each object's box.
                btVector3 d = (r.to - from).normalized();
                for (int a = 0; a < 3; ++a) {
                    r.inverse[a] = d[a] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[a];
                    r.signs[a] = r.inverse[a] < 0.0;
                }
                r.lambdaMax = d.dot(r.to - from);
                r.slab = true;
            }
            btVector3 bounds[2] = {p->m_aabbMin, p->m_aabbMax};
            btScalar tmin = 1.0;
            if (!btRayAabb2(from, r.inverse, r.signs, bounds, tmin, 0.0, r.lambdaMax)) continue;
            Impl::castObject(from, r.to, o, ray);
        }
        if (!ray.hits.empty()) w.listHits(ray.hits, origin, r.dir, r.length, out[r.index]);
    }
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) const {
    std::vector<Collider*> out;
    if (!center.isFinite() || !std::isfinite(radius) || radius <= 0.0f) return out;
    struct Touching : btCollisionWorld::ContactResultCallback {
        Touching(const Impl& impl, const btCollisionObject* probe, const QueryFilter& f)
            : impl(impl), probe(probe), filter(f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != probe && impl.mayAccept(filter, o);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0.0f) return 0.0f;
            bool probeIs0 = w0->getCollisionObject() == probe;
            const btCollisionObject* o = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
            int c = impl.accepted(filter, o, probeIs0 ? i1 : i0);
            if (c >= 0) found.push_back(impl.colliders[static_cast<std::size_t>(c)].c);
            return 0.0f;
        }
        const Impl& impl;
        const btCollisionObject* probe;
        QueryFilter filter;
        std::vector<Collider*> found;
    };
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    QueryFilter f{layerMask, triggers == QueryTriggerInteraction::Collide, -1};
    Touching cb(*impl_, &probe, f);
    cb.m_collisionFilterGroup = ~0;
    cb.m_collisionFilterMask = ~0;
    impl_->world.contactTest(&probe, cb);
    out = std::move(cb.found);
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace eng

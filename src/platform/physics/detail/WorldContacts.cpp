// After a step: poses written back, bodies parked, and the step's trigger and collision pairs collected.
#include "platform/physics/detail/WorldState.hpp"

namespace eng {

// Step: out ------------------------------------------------------------------------------------------------
void PhysicsWorld::Impl::writeBack(BodySlot& bs) {
    Rigidbody& rb = *bs.rb;
    btTransform obj = objectAt(bs.body->getWorldTransform(), rb);
    rb.transform().setPosition(ms(obj.getOrigin()));
    rb.transform().setRotation(ms(obj.getRotation()));
    bs.stamp = poseStamp(rb.transform());
}

void PhysicsWorld::Impl::afterStep() {
    for (BodySlot& bs : bodies) {
        if (!bs.rb || !bs.inWorld || bs.rb->kinematic_) continue;
        btRigidBody& body = *bs.body;
        if (!insideBounds(body.getCenterOfMassPosition()) || !finite(body.getLinearVelocity()) ||
            !finite(body.getAngularVelocity())) {
            park(bs);
            continue;
        }
        if (body.isActive()) writeBack(bs);
    }
}

/// A body that fell out of the world, or whose state stopped being finite, leaves the simulation before
/// it can poison the solver; it is reported once and comes back when moved.
void PhysicsWorld::Impl::park(BodySlot& bs) {
    Rigidbody& rb = *bs.rb;
    btVector3 p = bs.body->getCenterOfMassPosition();
    Debug::LogWarning("Rigidbody on '" + rb.gameObject().name + "' left the world at " + text(ms(p)) +
                      "; it is out of the simulation until it is moved back");
    leaveWorld(bs);
    rb.outOfWorld_ = true;
    rb.velocity_ = rb.angularVelocity_ = {};
    bs.body->setLinearVelocity(btVector3(0, 0, 0));
    bs.body->setAngularVelocity(btVector3(0, 0, 0));
    for (auto& j : joints)
        if (j->a == &bs - bodies.data() || j->b == &bs - bodies.data()) dropConstraint(*j);
    // Keep the transform where it last was finite; put the body there so a later move starts clean.
    bs.body->setWorldTransform(objectPose(rb) * comOffset(rb));
    bs.stamp = poseStamp(rb.transform());
}

void PhysicsWorld::Impl::collectContacts() {
    tracker.begin();
    stepContacts.clear();
    triggerTouches.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int k = m->getNumContacts();
        if (k == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        int detail = static_cast<int>(stepContacts.size());
        bool used = false;
        for (int p = 0; p < k; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0.0f && (trigger || pt.getAppliedImpulse() <= 0.0f)) continue;
            int c0 = resolve(o0, pt.m_index0), c1 = resolve(o1, pt.m_index1);
            if (c0 < 0 || c1 < 0 || c0 == c1) continue;
            tracker.add(*colliders[static_cast<std::size_t>(c0)].c, *colliders[static_cast<std::size_t>(c1)].c,
                        trigger, detail);
            if (trigger) triggerTouches.push_back(touchKey(c0, c1));
            used = true;
        }
        if (used) stepContacts.push_back({m});
    }
    // Trigger pairs of convex shapes and bodies hold no manifold: each keeps the parts that overlap.
    for (const TriggerOverlap* pair : triggerOverlaps) {
        const btCollisionObject* first = pair->first();
        const int other = resolve(pair->second(), -1);
        if (other < 0) continue;
        for (int child : pair->touching()) {
            const int c = resolve(first, child);
            if (c < 0 || c == other) continue;
            tracker.add(*colliders[static_cast<std::size_t>(c)].c, *colliders[static_cast<std::size_t>(other)].c,
                        true, -1);
            triggerTouches.push_back(touchKey(c, other));
        }
    }
    sweepFastBodies();
}

/// Whether a shape swept from `from` to `to` (its origin moving straight, turning on the way) surely misses a
/// box or sphere trigger: the ball round the shape at every point of the path lies in the box from `from` to
/// `to` widened by the shape's reach, and that box lies clear of the trigger by more than rounding. A thin gate
/// turned across the road has a broadphase box far larger than itself; this spares the swept query for the
/// paths that only meet that box.
bool PhysicsWorld::Impl::sweepMisses(const btCollisionShape& shape, const btVector3& from, const btVector3& to,
                                     const btCollisionShape& trigger, const btTransform& pose) {
    btVector3 centre;
    btScalar reach;
    shape.getBoundingSphere(centre, reach);
    reach += centre.length();
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 half = (hi - lo) * btScalar(0.5) + btVector3(reach, reach, reach);
    const btVector3 middle = (lo + hi) * btScalar(0.5) - pose.getOrigin();
    const btScalar slack = btScalar(0.01) + btScalar(1e-3) * (half.length() + middle.length());
    switch (trigger.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Along each of the box's own axes (a separating axis when clear).
            const btVector3 extent = static_cast<const btBoxShape&>(trigger).getHalfExtentsWithMargin();
            const btMatrix3x3& basis = pose.getBasis();
            for (int k = 0; k < 3; ++k) {
                const btVector3 axis = basis.getColumn(k);
                const btScalar spread = half.x() * std::fabs(axis.x()) + half.y() * std::fabs(axis.y()) +
                                        half.z() * std::fabs(axis.z());
                if (std::fabs(axis.dot(middle)) - spread - extent[k] > slack) return true;
            }
            return false;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btVector3 outside(std::max(std::fabs(middle.x()) - half.x(), btScalar(0)),
                                    std::max(std::fabs(middle.y()) - half.y(), btScalar(0)),
                                    std::max(std::fabs(middle.z()) - half.z(), btScalar(0)));
            return outside.length() - trigger.getMargin() > slack;
        }
        default: return false;
    }
}

/// A fast body can pass a thin trigger between two steps; sweep its path against nearby triggers.
void PhysicsWorld::Impl::sweepFastBodies() {
    if (triggerSlots.empty()) return;
    // A pair the step already found touching needs no sweep: it is reported either way. Most steps sweep
    // nothing near a trigger and never ask.
    bool sorted = false;
    auto touching = [&](int a, int b) {
        if (!sorted) std::sort(triggerTouches.begin(), triggerTouches.end());
        sorted = true;
        return std::binary_search(triggerTouches.begin(), triggerTouches.end(), touchKey(a, b));
    };
    struct AnyHit : btCollisionWorld::ConvexResultCallback {
        bool hit = false;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
            hit = true;
            return 0.0f;
        }
    };
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        BodySlot& bs = bodies[b];
        if (!bs.rb || !bs.inWorld || bs.rb->kinematic_ || bs.children.empty()) continue;
        const btTransform& to = bs.body->getWorldTransform();
        const btTransform& from = bs.startPose;
        if ((to.getOrigin() - from.getOrigin()).length() < bs.innerRadius) continue;
        btVector3 lo0, hi0, lo1, hi1;
        bs.compound->getAabb(from, lo0, hi0);
        bs.compound->getAabb(to, lo1, hi1);
        btVector3 lo = lo0, hi = hi0;
        lo.setMin(lo1);
        hi.setMax(hi1);
        for (int t : triggerSlots) {
            ColliderSlot& ts = colliders[static_cast<std::size_t>(t)];
            if (ts.body == static_cast<int>(b)) continue;
            const btBroadphaseProxy* proxy = ts.object->getBroadphaseHandle();
            if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
            for (int i = 0; i < bs.compound->getNumChildShapes(); ++i) {
                auto* shape = bs.compound->getChildShape(i);
                if (!shape->isConvex() || touching(t, bs.children[static_cast<std::size_t>(i)])) continue;
                const btTransform& childT = bs.compound->getChildTransform(i);
                const btTransform childFrom = from * childT, childTo = to * childT;
                if (sweepMisses(*shape, childFrom.getOrigin(), childTo.getOrigin(), *ts.shape,
                                ts.object->getWorldTransform()))
                    continue;
                AnyHit hit;
                btCollisionWorld::objectQuerySingle(static_cast<btConvexShape*>(shape), childFrom, childTo,
                                                    ts.object.get(), ts.shape.get(), ts.object->getWorldTransform(),
                                                    hit, 0.0f);
                if (hit.hit)
                    tracker.add(*ts.c, *colliders[static_cast<std::size_t>(bs.children[static_cast<std::size_t>(i)])].c,
                                true, -1);
            }
        }
    }
}

/// The collision-enter payloads of a contact, as each side sees it.
void PhysicsWorld::Impl::describe(const ContactTracker::Found& f, Collision& forA, Collision& forB) {
    fill(forA, *f.b);
    fill(forB, *f.a);
    Vector3 va = preVelocityOf(*f.a), vb = preVelocityOf(*f.b);
    forA.relativeVelocity = vb - va;
    forB.relativeVelocity = va - vb;
    if (f.detail < 0) return;
    const btPersistentManifold* m = stepContacts[static_cast<std::size_t>(f.detail)].manifold;
    for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        int c0 = resolve(m->getBody0(), pt.m_index0), c1 = resolve(m->getBody1(), pt.m_index1);
        if (c0 < 0 || c1 < 0) continue;
        Collider* k0 = colliders[static_cast<std::size_t>(c0)].c;
        Collider* k1 = colliders[static_cast<std::size_t>(c1)].c;
        bool aIs0 = k0 == f.a && k1 == f.b;
        if (!aIs0 && !(k0 == f.b && k1 == f.a)) continue;
        Vector3 point = ms((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        Vector3 normalOnB = ms(pt.m_normalWorldOnB);  // from body 1 towards body 0
        Vector3 towardsA = aIs0 ? normalOnB : -normalOnB;
        forA.contacts.push_back({point, towardsA, pt.getDistance(), f.a, f.b});
        forB.contacts.push_back({point, -towardsA, pt.getDistance(), f.b, f.a});
        forA.impulse += towardsA * pt.getAppliedImpulse();
        forB.impulse -= towardsA * pt.getAppliedImpulse();
    }
}

}  // namespace eng

// The physics world of one scene: the step in order, and the calls game code makes on bodies and colliders.
// Its private state and the files that hold each of its concerns: detail/WorldState.hpp, docs/physics.md.
#include "platform/physics/detail/WorldState.hpp"

namespace eng {

// ------------------------------------------------------------------------------------------------------------
// PhysicsWorld

namespace {
// Runs one scene's physics on Bullet and keeps game objects tied to it. Bodies and colliders
// register into numbered slots, and their `world_` and `slot_` fields lead back here until removal
// clears them. A fixed step brings outside changes in, simulates, writes results back, then
// gathers contacts and sends their messages last. The state calls on a body index straight by its
// slot, so they need a registered body. Bullet places a body at its centre of mass, so object
// poses are converted on the way out.
void noProfileZone(const char*) {}
void noProfileLeave() {}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(*this)), scene_(scene) {
    // Bullet's own profiler reads the clock at every zone of every step; we time the step ourselves.
    btSetCustomEnterProfileZoneFunc(&noProfileZone);
    btSetCustomLeaveProfileZoneFunc(&noProfileLeave);
    // Bullet's world starts with a default gravity of its own, so ours is copied in before the
    // first step.
    impl_->world.setGravity(bt(gravity_));
}

// Tears down joints, then colliders, then bodies, because Bullet constraints refer to the bodies
// they join. Clearing each `world_` matters as much: components may outlive the world, and Joint's
// destructor, for one, calls back into the world only while that pointer is set.
PhysicsWorld::~PhysicsWorld() {
    Impl& w = *impl_;
    for (auto& js : w.joints) {
        w.dropConstraint(*js);
        if (js->j) js->j->world_ = nullptr;
    }
    for (auto& s : w.colliders) {
        if (s.object) w.world.removeCollisionObject(s.object.get());
        if (s.c) {
            s.c->world_ = nullptr;
            s.c->body_ = nullptr;
        }
    }
    for (auto& b : w.bodies) {
        w.leaveWorld(b);
        if (b.rb) b.rb->world_ = nullptr;
    }
}

void PhysicsWorld::setGravity(Vector3 g) {
    // One NaN or infinite component would spread into the velocity of every falling body, so the
    // old value is kept instead.
    if (!g.isFinite()) {
        Debug::LogError("Physics gravity must be a finite vector; it stays as it was");
        return;
    }
    gravity_ = g;
    impl_->world.setGravity(bt(g));
}

int PhysicsWorld::bodyCount() const { return impl_->bodyCount; }
int PhysicsWorld::colliderCount() const { return impl_->colliderCount; }

void PhysicsWorld::setProfiling(bool on) {
    // The totals start again from zero on every call, even when profiling was already on.
    profiling_ = on;
    profile_ = StepProfile();
}

void PhysicsWorld::fixedStep(float dt) {
    Impl& w = *impl_;
    // The negated comparison also turns away NaN, for which `dt > 0` is false; the second test
    // catches infinity.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    using Clock = std::chrono::steady_clock;
    auto mark = profiling_ ? Clock::now() : Clock::time_point();
    // Adds the time since the last mark to one total and moves the mark, so consecutive laps split
    // the step without gaps or overlap.
    auto lap = [&](double& into) {
        if (!profiling_) return;
        auto now = Clock::now();
        into += std::chrono::duration<double>(now - mark).count();
        mark = now;
    };
    w.dt = dt;
    w.syncIn();
    // Taken after the sync and before Bullet runs, so these hold the velocity and pose that the
    // step really starts from, including changes made by game code.
    for (auto& bs : w.bodies)
        if (bs.rb && bs.inWorld) {
            bs.preVelocity = bs.body->getLinearVelocity();
            bs.startPose = bs.body->getWorldTransform();
        }
    w.stepOutOfBullet(dt);
    lap(profile_.sync);
    w.wheelSeconds = 0;
    // Zero substeps makes Bullet advance once by exactly `dt`, with no accumulator or
    // interpolation. With a positive count it would cut time into its own 1/60 s steps, and a `dt`
    // of 0.02 would leave a remainder.
    w.world.stepSimulation(dt, 0);
    lap(profile_.simulate);
    // Wheel work runs inside the simulate lap, so it is moved to its own total: a 3 ms lap with 1
    // ms of wheels counts as 2 and 1.
    profile_.simulate -= w.wheelSeconds;
    profile_.wheels += w.wheelSeconds;
    ++steps_;
    w.afterStep();
    w.checkJoints();
    lap(profile_.writeBack);
    w.collectContacts();
    lap(profile_.contacts);
    w.tracker.dispatch([&w](const ContactTracker::Found& f, Collision& a, Collision& b) { w.describe(f, a, b); });
    lap(profile_.messages);
    if (profiling_) ++profile_.steps;
}

// Registration ------------------------------------------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& rb) {
    Impl& w = *impl_;
    int b = w.bodies.take();
    Impl::BodySlot& bs = w.bodies[static_cast<std::size_t>(b)];
    bs = Impl::BodySlot();
    bs.rb = &rb;
    rb.world_ = this;
    rb.slot_ = b;
    // No bounding tree over the child shapes, and no room reserved for them yet.
    bs.compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, bs.compound.get());
    bs.body = std::make_unique<btRigidBody>(info);
    bs.body->setUserIndex(-1);
    // Stored one higher than the slot, so slot 0 reads as 1; whoever reads it back must subtract
    // one.
    bs.body->setUserIndex2(b + 1);
    bs.body->setFlags(0);  // no gyroscopic term: it misbehaves with frozen (zero-inertia) axes
    // Metres and radians per second, well under Bullet's defaults of 0.8 and 1.0: a body creeping
    // at 0.5 m/s stays awake here.
    bs.body->setSleepingThresholds(0.1f, 0.1f);
    // Velocities set while the body was out of the world, or saved by removeBody, carry on from
    // here.
    bs.body->setLinearVelocity(bt(rb.velocity_));
    bs.body->setAngularVelocity(bt(rb.angularVelocity_));
    ++w.bodyCount;
    // Colliders already in the world whose nearest body this now is move over to it.
    std::vector<int> adopt;
    // The indices are gathered first, since detaching and attaching change the ownership this loop
    // tests. All adopted colliders then leave their old owners before any joins the new body.
    for (std::size_t k = 0; k < w.colliders.size(); ++k)
        if (w.colliders[k].c && w.colliders[k].body != b && w.ownerOf(*w.colliders[k].c) == b)
            adopt.push_back(static_cast<int>(k));
    for (int k : adopt) {
        w.detach(k, true);
        w.colliders[static_cast<std::size_t>(k)].shape.reset();
    }
    for (int k : adopt) w.attach(k);
    w.rebuildBody(b);
    // A joint still without a constraint may have been waiting for this body, so it is tried
    // again.
    for (auto& js : w.joints)
        if (js->j && !js->constraint) js->dirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb, bool reattach) {
    Impl& w = *impl_;
    if (rb.world_ != this || rb.slot_ < 0) return;
    int b = rb.slot_;
    Impl::BodySlot& bs = w.bodies[static_cast<std::size_t>(b)];
    // Read back before the slot is reset, which destroys the Bullet body; the component then keeps
    // its motion for a later addBody.
    rb.velocity_ = ms(bs.body->getLinearVelocity());
    rb.angularVelocity_ = ms(bs.body->getAngularVelocity());
    // The constraints must go before the body they refer to. The joints themselves stay
    // registered, with both ends unset.
    for (auto& js : w.joints)
        if (js->a == b || js->b == b) {
            w.dropConstraint(*js);
            js->a = js->b = -1;
        }
    // A copy, because the body's own lists do not survive the slot's reset. Sorting puts them in
    // slot order whatever their role: children 5 and 2, trigger 3 and wheel 7 are handled as 2, 3,
    // 5, 7.
    std::vector<int> orphans = bs.children;
    orphans.insert(orphans.end(), bs.triggers.begin(), bs.triggers.end());
    orphans.insert(orphans.end(), bs.wheels.begin(), bs.wheels.end());
    std::sort(orphans.begin(), orphans.end());
    for (int k : orphans) w.detach(k, false);
    w.leaveWorld(bs);
    bs = Impl::BodySlot();
    rb.world_ = nullptr;
    rb.slot_ = -1;
    w.bodies.give(b);
    --w.bodyCount;
    // Its colliders fall to the next body up, or become static scenery.
    if (!reattach) return;
    for (int k : orphans) {
        w.colliders[static_cast<std::size_t>(k)].shape.reset();
        w.attach(k, false);
    }
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
    if (rb.world_ != this || rb.slot_ < 0) return;
    impl_->rebuildBody(rb.slot_);
}

void PhysicsWorld::addCollider(Collider& c) {
    Impl& w = *impl_;
    int k = w.colliders.take();
    Impl::ColliderSlot& s = w.colliders[static_cast<std::size_t>(k)];
    s = Impl::ColliderSlot();
    s.c = &c;
    c.world_ = this;
    // The links must be in place before attach, which works from the slot alone.
    c.slot_ = k;
    ++w.colliderCount;
    w.attach(k);
}

void PhysicsWorld::removeCollider(Collider& c, bool notify) {
    Impl& w = *impl_;
    if (c.world_ != this || c.slot_ < 0) return;
    w.tracker.forget(c, notify);
    if (c.world_ != this || c.slot_ < 0) return;  // a handler of the exits removed it already
    // Read only now, because exit handlers run inside `forget` and could have removed the collider
    // and added it again under another slot.
    int k = c.slot_;
    w.detach(k, true);
    w.colliders[static_cast<std::size_t>(k)] = Impl::ColliderSlot();
    w.colliders.give(k);
    c.world_ = nullptr;
    c.slot_ = -1;
    --w.colliderCount;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    Impl& w = *impl_;
    if (c.world_ != this || c.slot_ < 0) return;
    int k = c.slot_;
    if (w.colliders[static_cast<std::size_t>(k)].trigger != c.isTrigger()) w.tracker.forget(c);
    w.detach(k, true);
    // The shape is dropped so the new settings take effect, while the slot number stays the same.
    w.colliders[static_cast<std::size_t>(k)].shape.reset();
    w.attach(k);
}


// Body state ------------------------------------------------------------------------------------------------

Vector3 PhysicsWorld::velocityOf(const Rigidbody& rb) const {
    return ms(impl_->bodies[static_cast<std::size_t>(rb.slot_)].body->getLinearVelocity());
}
Vector3 PhysicsWorld::angularVelocityOf(const Rigidbody& rb) const {
    return ms(impl_->bodies[static_cast<std::size_t>(rb.slot_)].body->getAngularVelocity());
}
// A null pointer leaves that velocity as it is. Kinematic bodies ignore the call, as their motion
// comes from being moved.
void PhysicsWorld::setVelocities(Rigidbody& rb, const Vector3* linear, const Vector3* angular) {
    btRigidBody& body = *impl_->bodies[static_cast<std::size_t>(rb.slot_)].body;
    if (rb.kinematic_) return;
    // The factor is zero on frozen axes: with (1, 0, 1), a request for (3, 2, 1) becomes (3, 0,
    // 1).
    if (linear) body.setLinearVelocity(bt(*linear) * body.getLinearFactor());
    if (angular) body.setAngularVelocity(bt(*angular));
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect.
    body.activate(true);
}
Vector3 PhysicsWorld::positionOf(const Rigidbody& rb) const {
    const auto& bs = impl_->fresh(rb);
    // The Bullet origin is the centre of mass, so it is shifted back to the object's own origin.
    // The rotation below needs no such step.
    return ms(Impl::objectAt(bs.body->getWorldTransform(), rb).getOrigin());
}
Quaternion PhysicsWorld::rotationOf(const Rigidbody& rb) const {
    return ms(impl_->fresh(rb).body->getOrientation());
}
void PhysicsWorld::moveBody(Rigidbody& rb, Vector3 position, Quaternion rotation, bool sweep) {
    Impl& w = *impl_;
    auto& bs = w.bodies[static_cast<std::size_t>(rb.slot_)];
    // Only kinematic bodies can sweep; for others the request is dropped and the body is simply
    // placed.
    w.teleport(bs, bt(position), bt(rotation.normalized()), sweep && rb.kinematic_);
    // The object follows at once, so game code reads back what it set.
    rb.transform().setPosition(position);
    rb.transform().setRotation(rotation);
    // Taken after both setters, so the stamp matches the transform exactly as this call leaves it.
    bs.stamp = poseStamp(rb.transform());
}
namespace {

// One force (and torque) on an awake body, in the units `mode` gives.
void applyPush(btRigidBody& body, float mass, Vector3 force, const Vector3* at, Vector3 torque, ForceMode mode) {
    btVector3 f = bt(force), t = bt(torque);
    // Bullet wants the lever from the centre of mass in world axes: a push at (0, 1, 3) on a
    // centre at (0, 1, 0) gives (0, 0, 3).
    btVector3 rel = at ? bt(*at) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
    // Mass-free modes scale by the mass (and the inertia for torques) so one call shape serves all four.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        f *= mass;
        // Inertia is diagonal only in the body's own axes, so the torque is turned into them,
        // scaled and turned back. Dividing by the inverse inertia multiplies by the inertia: 3
        // rad/s² with an inverse of 0.5 needs 6 N·m. A frozen axis has inverse zero and gets no
        // torque, which avoids dividing by zero.
        btVector3 invI = body.getInvInertiaDiagLocal();
        btMatrix3x3 basis = body.getWorldTransform().getBasis();
        btVector3 local = basis.transpose() * t;
        for (int i = 0; i < 3; ++i) local[i] = invI[i] != 0.0f ? local[i] / invI[i] : 0.0f;
        t = basis * local;
    }
    // Forces add up in Bullet and act over the coming step, while impulses change the velocity at
    // once. So 1000 N on 1000 kg for 0.02 s adds 0.02 m/s, but an impulse of 1000 N·s adds 1 m/s.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        if (at) body.applyForce(f, rel); else body.applyCentralForce(f);
        body.applyTorque(t);
    } else {
        if (at) body.applyImpulse(f, rel); else body.applyCentralImpulse(f);
        body.applyTorqueImpulse(t);
    }
}

}  // namespace

void PhysicsWorld::push(Rigidbody& rb, Vector3 force, const Vector3* at, Vector3 torque, ForceMode mode) {
    auto& bs = impl_->fresh(rb);
    if (rb.kinematic_ || !bs.inWorld) return;
    // Forces on a sleeping body would not be integrated, so it is woken first.
    bs.body->activate(true);
    applyPush(*bs.body, rb.mass_, force, at, torque, mode);
}

void PhysicsWorld::pushAll(Rigidbody& rb, std::span<const BodyForce> forces, ForceMode mode) {
    // Returns before the wake-up below, so an empty list leaves a sleeping body asleep.
    if (forces.empty()) return;
    auto& bs = impl_->fresh(rb);
    if (rb.kinematic_ || !bs.inWorld) return;
    btRigidBody& body = *bs.body;
    body.activate(true);
    if (mode != ForceMode::Force) {
        for (const BodyForce& f : forces) applyPush(body, rb.mass_, f.force, f.atPosition ? &f.position : nullptr, {}, mode);
        return;
    }
    // Plain forces leave out the zero torque a single push adds: the body's torque sum starts each step at
    // zero and only grows by additions, so it is never a negative zero, and adding a zero to it changes no bit.
    for (const BodyForce& f : forces) {
        if (f.atPosition) body.applyForce(bt(f.force), bt(f.position) - body.getCenterOfMassPosition());
        else body.applyCentralForce(bt(f.force));
    }
}
Vector3 PhysicsWorld::pointVelocityOf(const Rigidbody& rb, Vector3 p) const {
    const btRigidBody& body = *impl_->fresh(rb).body;
    // Linear velocity plus spin crossed with the lever: moving at (0, 0, 10) and spinning at (0,
    // 1, 0), a point 2 m along x moves at (0, 0, 8). The lever is in world axes, despite Bullet's
    // method name.
    return ms(body.getVelocityInLocalPoint(bt(p) - body.getCenterOfMassPosition()));
}
Vector3 PhysicsWorld::worldCenterOfMassOf(const Rigidbody& rb) const {
    return ms(impl_->fresh(rb).body->getCenterOfMassPosition());
}
bool PhysicsWorld::sleepingOf(const Rigidbody& rb) const {
    const auto& bs = impl_->bodies[static_cast<std::size_t>(rb.slot_)];
    // Kinematic bodies and bodies outside the world count as awake.
    return bs.inWorld && !rb.kinematic_ && !bs.body->isActive();
}
void PhysicsWorld::setSleeping(Rigidbody& rb, bool sleeping) {
    auto& bs = impl_->bodies[static_cast<std::size_t>(rb.slot_)];
    if (rb.kinematic_ || !bs.inWorld) return;
    if (sleeping) {
        // Stopped first, so that waking later does not resume the old motion.
        bs.body->setLinearVelocity(btVector3(0, 0, 0));
        bs.body->setAngularVelocity(btVector3(0, 0, 0));
        bs.body->setActivationState(ISLAND_SLEEPING);
    } else {
        bs.body->activate(true);
    }
}
Bounds PhysicsWorld::boundsOf(const Collider& c) const {
    const Impl& w = *impl_;
    if (c.world_ != this || c.slot_ < 0) return {};
    const auto& s = w.colliders[static_cast<std::size_t>(c.slot_)];
    // A collider without a shape yields default bounds, just like an unregistered one.
    if (!s.shape) return {};
    btTransform t;
    if (s.object) {
        t = s.object->getWorldTransform();
    } else if (s.body >= 0) {
        const auto& bs = w.bodies[static_cast<std::size_t>(s.body)];
        // Read right to left: the collider's place in the object, the object relative to its
        // centre of mass, then the body's pose. Unrotated, a centre at height 1 with an offset of
        // 0.5 puts the object at 0.5, and a collider 2 m ahead at (0, 0.5, 2).
        t = bs.body->getWorldTransform() * w.comOffset(*bs.rb).inverse() * s.local;
    } else {
        return {};
    }
    btVector3 lo, hi;
    s.shape->getAabb(t, lo, hi);
    // Centre and half size: corners (1, 0, 0) and (3, 4, 2) give (2, 2, 1) and (1, 2, 1).
    return {ms((lo + hi) * 0.5f), ms((hi - lo) * 0.5f)};
}


}  // namespace eng

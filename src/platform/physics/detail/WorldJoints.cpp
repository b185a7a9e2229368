// Joints: their constraints built, dropped and broken.
#include "platform/physics/detail/WorldState.hpp"

namespace eng {

// Ties joint components to Bullet constraints through slots, which each joint finds by its stored
// index. Adding a joint only files a slot; buildConstraint turns the joint's anchors and axis into
// frames about the bodies' centres of mass and hands the constraint to Bullet. checkJoints then
// reads the load the solver left in the slot's feedback and breaks what exceeds its limits. The
// slot owns the constraint while Bullet's world holds a bare pointer, so it must be taken out of
// the world before it is freed.
void PhysicsWorld::Impl::dropConstraint(JointSlot& j) {
    if (j.constraint) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.dirty = true;
}


// ------------------------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::Impl::buildConstraint(JointSlot& js) {
    Joint& j = *js.j;
    // Dropping first also marks the slot dirty, so each early return below leaves it without a
    // constraint and still due to be built.
    dropConstraint(js);
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (!own || own->world_ != &self || own->slot_ < 0) return;  // made once the body is in the world
    Rigidbody* other = j.connectedBody();
    if (other && (other->world_ != &self || other->slot_ < 0)) return;
    BodySlot& A = bodies[static_cast<std::size_t>(own->slot_)];
    if (!A.inWorld || (other && !bodies[static_cast<std::size_t>(other->slot_)].inWorld)) return;
    // A body this joint names is one the solver must find in Bullet's world.
    if (A.outOfBullet) addToBullet(A);
    if (other && bodies[static_cast<std::size_t>(other->slot_)].outOfBullet)
        addToBullet(bodies[static_cast<std::size_t>(other->slot_)]);
    btRigidBody& ra = *A.body;
    btRigidBody& rbB = other ? *bodies[static_cast<std::size_t>(other->slot_)].body : btTypedConstraint::getFixedBody();
    btTransform comA = ra.getWorldTransform();
    btTransform comB = other ? rbB.getWorldTransform() : btTransform::getIdentity();
    // Bullet's pose sits at the centre of mass; taking the offset off gives the object's own pose,
    // in which connectedAnchor_ is expressed. With no other body both poses are identity, so that
    // anchor is a world position.
    btTransform objB = other ? comB * comOffset(*other).inverse() : btTransform::getIdentity();

    btVector3 pivotA = bt(j.anchor_ - own->centerOfMass_);
    btVector3 worldAnchor = comA * pivotA;
    if (j.autoConnectedAnchor_) j.connectedAnchor_ = ms(objB.inverse() * worldAnchor);
    btVector3 pivotB = comB.inverse() * (objB * bt(j.connectedAnchor_));

    std::unique_ptr<btTypedConstraint> c;
    if (j.kind() == Joint::Kind::Fixed) {
        btTransform frameA(btQuaternion::getIdentity(), pivotA);
        // B's frame takes A's present orientation, so the joint holds the relative rotation the
        // bodies have now; the origin is then replaced, as a connected anchor set by hand may lie
        // elsewhere.
        btTransform frameB = comB.inverse() * comA * frameA;
        frameB.setOrigin(pivotB);
        c = std::make_unique<btFixedConstraint>(ra, rbB, frameA, frameB);
    } else {
        auto& hinge = static_cast<HingeJoint&>(j);
        btVector3 axisA = bt(hinge.axis().normalized());
        if (axisA.fuzzyZero()) axisA = btVector3(1, 0, 0);
        // The transpose of a rotation is its inverse, so this carries the axis from A's space
        // through the world into B's.
        btVector3 axisB = comB.getBasis().transpose() * (comA.getBasis() * axisA);
        auto h = std::make_unique<btHingeConstraint>(ra, rbB, pivotA, pivotB, axisA, axisB);
        if (hinge.useLimits())
            h->setLimit(hinge.limits().min * Mathf::Deg2Rad, hinge.limits().max * Mathf::Deg2Rad);
        c = std::move(h);
    }
    js.a = own->slot_;
    js.b = other ? other->slot_ : -1;
    // Clears the load left by an earlier constraint. Bullet keeps the pointer set next, so the
    // slot must stay at one address; the list holds slots by unique_ptr, so growing it moves none.
    js.feedback = btJointFeedback();
    c->setJointFeedback(&js.feedback);
    c->enableFeedback(true);
    world.addConstraint(c.get(), !j.enableCollision);
    js.constraint = std::move(c);
    js.dirty = false;
}

void PhysicsWorld::Impl::checkJoints() {
    std::vector<Handle<Joint>> broken;
    for (auto& js : joints) {
        if (!js->j || !js->constraint) continue;
        Joint& j = *js->j;
        Vector3 force = ms(js->feedback.m_appliedForceBodyA);
        // Bullet reports the torque about body A's centre of mass; the limit is about the anchor.
        btRigidBody& ra = *bodies[static_cast<std::size_t>(js->a)].body;
        btVector3 lever = ra.getWorldTransform() * bt(j.anchor_ - bodies[static_cast<std::size_t>(js->a)].rb->centerOfMass_) -
                          ra.getCenterOfMassPosition();
        // Moves the torque from the centre of mass to the anchor: a force (0, 10, 0) at lever (2,
        // 0, 0) accounts for (0, 0, 20), so a reported torque of 20 about z leaves none.
        Vector3 torque = ms(js->feedback.m_appliedTorqueBodyA - lever.cross(js->feedback.m_appliedForceBodyA));
        j.force_ = force;
        j.torque_ = torque;
        if (force.magnitude() > j.breakForce || torque.magnitude() > j.breakTorque) {
            world.removeConstraint(js->constraint.get());
            js->constraint.reset();
            js->broken = true;
            broken.emplace_back(&j);
        }
    }
    // The constraints are gone before any handler runs, so a handler sees the world as it now is.
    for (Handle<Joint>& h : broken) {
        if (!h) continue;
        // Read before the handlers run, since one may destroy the joint; this value is passed on
        // even when it was the torque that broke it.
        float limit = h->breakForce;
        Handle<GameObject> go(&h->gameObject());
        for (Component* c : go->GetComponents<Component>()) {
            Handle<Component> keep(c);
            if (!go || go->destroyed() || !keep) break;
            c->OnJointBreak(limit);
        }
        if (h) Object::Destroy(h.get());
    }
}

void PhysicsWorld::addJoint(Joint& j) {
    Impl& w = *impl_;
    auto slot = std::make_unique<Impl::JointSlot>();
    slot->j = &j;
    j.world_ = this;
    j.slot_ = static_cast<int>(w.joints.size());
    w.joints.push_back(std::move(slot));
}

void PhysicsWorld::removeJoint(Joint& j) {
    Impl& w = *impl_;
    if (j.world_ != this || j.slot_ < 0) return;
    w.dropConstraint(*w.joints[static_cast<std::size_t>(j.slot_)]);
    w.joints.erase(w.joints.begin() + j.slot_);
    // A joint's index must match its place in the list: erasing slot 1 of four moves slots 2 and 3
    // to 1 and 2.
    for (std::size_t i = 0; i < w.joints.size(); ++i) w.joints[i]->j->slot_ = static_cast<int>(i);
    j.world_ = nullptr;
    j.slot_ = -1;
}

void PhysicsWorld::jointChanged(Joint& j) {
    if (j.world_ != this || j.slot_ < 0) return;
    // Only marks the slot; the constraint in place stays as it is until it is rebuilt.
    impl_->joints[static_cast<std::size_t>(j.slot_)]->dirty = true;
}

float PhysicsWorld::hingeAngleOf(const HingeJoint& j) const {
    if (j.world_ != this || j.slot_ < 0) return 0.0f;
    auto& c = impl_->joints[static_cast<std::size_t>(j.slot_)]->constraint;
    return c ? static_cast<btHingeConstraint&>(*c).getHingeAngle() * Mathf::Rad2Deg : 0.0f;
}

}  // namespace eng

// Before a step: bringing in what game code changed (moved transforms, teleports, re-parented colliders).
#include "platform/physics/detail/WorldState.hpp"

namespace eng {

// Step: in -------------------------------------------------------------------------------------------------
void PhysicsWorld::Impl::syncIn() {
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        BodySlot& bs = bodies[b];
        if (!bs.rb) continue;
        // This runs before the inWorld test because a teleport can bring a body that left the
        // world back into it; the rest of the loop is for bodies in the world only.
        if (bs.rb->transform().worldStamp() != bs.stamp) transformMoved(bs);
        if (!bs.inWorld) continue;
        applySettings(bs);
        for (int k : bs.children) {
            ColliderSlot& s = colliders[static_cast<std::size_t>(k)];
            // One changed child is enough: reattachChild refreshes the pose and stamp of every
            // child and rebuilds the body once, so looking at the remaining children would gain
            // nothing.
            if (chainStamp(&s.c->transform(), &bs.rb->transform()) != s.stamp) {
                reattachChild(static_cast<int>(b));
                break;
            }
        }
        for (int k : bs.triggers) {
            ColliderSlot& s = colliders[static_cast<std::size_t>(k)];
            std::uint64_t st = chainStamp(&s.c->transform(), &bs.rb->transform());
            bool moved = st != s.stamp;
            if (moved) {
                s.local = objectPose(*bs.rb).inverse() * worldPoseOf(*s.c);
                s.stamp = st;
            }
            // A sleeping body's trigger is placed again only if it was itself moved relative to
            // the body.
            if (bs.body->isActive() || moved) placeBodyTrigger(s, bs, false);
        }
        for (std::size_t w = 0; w < bs.wheels.size(); ++w) {
            auto& wheel = static_cast<WheelCollider&>(*colliders[static_cast<std::size_t>(bs.wheels[w])].c);
            std::uint64_t st = chainStamp(&wheel.transform(), &bs.rb->transform());
            // mounts and mountStamps run parallel to bs.wheels, so they are indexed by w, not by
            // collider slot. The dirty flag makes runWheels share the body's mass among the wheels
            // again.
            if (st != bs.mountStamps[w]) {
                bs.mountStamps[w] = st;
                bs.mounts[w] = mountOf(bs, wheel);
                bs.sprungDirty = true;
            }
        }
    }
    for (int k : scenerySlots) {
        ColliderSlot& s = colliders[static_cast<std::size_t>(k)];
        if (s.c->transform().worldStamp() == s.stamp) continue;
        btTransform pose = worldPoseOf(*s.c);
        // Stamped before the finiteness check, so a bad transform is reported once per change and
        // not on every step.
        s.stamp = poseStamp(s.c->transform());
        if (!finite(pose.getOrigin()) || !finite(pose.getBasis().getRow(0)) || !finite(pose.getBasis().getRow(1))) {
            Debug::LogError("Collider on '" + s.c->gameObject().name +
                            "': its transform is not a number; the collider stays where it was");
            continue;
        }
        s.object->setWorldTransform(pose);
        world.updateSingleAabb(s.object.get());
        // gatherGround hands this count to its kept scenery lists; without the bump a wheel could
        // go on using the collider's old box.
        ++sceneryGeneration;
    }
    for (auto& j : joints)
        if (j->j && j->dirty && !j->broken) buildConstraint(*j);
}

void PhysicsWorld::Impl::reattachChild(int b) {
    BodySlot& bs = bodies[static_cast<std::size_t>(b)];
    btTransform inv = objectPose(*bs.rb).inverse();
    for (int k : bs.children) {
        ColliderSlot& s = colliders[static_cast<std::size_t>(k)];
        // The child's pose in the body's frame: with no rotation, a body at x = 10 and a child at
        // x = 12 give a local x of 2.
        s.local = inv * worldPoseOf(*s.c);
        s.stamp = chainStamp(&s.c->transform(), &bs.rb->transform());
    }
    rebuildBody(b);
}

/// Game code moved the body's object: a teleport that keeps the velocities.
void PhysicsWorld::Impl::transformMoved(BodySlot& bs) {
    Rigidbody& rb = *bs.rb;
    Vector3 p = rb.transform().position();
    Quaternion q = rb.transform().rotation();
    if (!p.isFinite() || !q.isFinite()) {
        Debug::LogError("Rigidbody on '" + rb.gameObject().name +
                        "': its transform was set to a position or rotation that is not a number; the body "
                        "stays where it was");
        writeBack(bs);
        return;
    }
    // Recording the stamp here keeps syncIn from repeating a teleport that fresh() already made.
    bs.stamp = poseStamp(rb.transform());
    teleport(bs, bt(p), bt(q), false);
}

/// Game code may move an object and then ask its body something before the next step: catch up first.
PhysicsWorld::Impl::BodySlot& PhysicsWorld::Impl::fresh(const Rigidbody& rb) {
    BodySlot& bs = bodies[static_cast<std::size_t>(rb.slot_)];
    if (rb.transform().worldStamp() != bs.stamp) transformMoved(bs);
    return bs;
}

void PhysicsWorld::Impl::teleport(BodySlot& bs, const btVector3& p, const btQuaternion& q, bool sweep) {
    Rigidbody& rb = *bs.rb;
    // Bullet places a body by its centre of mass, so the object's pose is converted first.
    btTransform com = comAt(btTransform(q, p), rb);
    bs.body->setWorldTransform(com);
    // With sweep set, the old interpolation pose stays, leaving a gap that Bullet can read as
    // motion; a plain teleport closes it.
    if (!sweep) bs.body->setInterpolationWorldTransform(com);
    // A body that left the world returns only once its new centre of mass is inside the bounds,
    // taking its velocities from the Rigidbody's stored ones.
    if (rb.outOfWorld_ && insideBounds(com.getOrigin())) {
        rb.outOfWorld_ = false;
        bs.body->setLinearVelocity(bt(rb.velocity_));
        bs.body->setAngularVelocity(bt(rb.angularVelocity_));
        enterWorld(bs);
    }
    if (bs.inWorld) {
        if (!rb.kinematic_) bs.body->activate(true);
        // The box is refreshed now so that queries made before the next step find the body at its
        // new place.
        if (!bs.outOfBullet) world.updateSingleAabb(bs.body.get());
        for (int k : bs.triggers) placeBodyTrigger(colliders[static_cast<std::size_t>(k)], bs);
    }
}

}  // namespace eng

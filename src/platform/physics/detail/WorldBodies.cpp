// Building a body's shapes and mass from its colliders, and taking bodies into and out of Bullet's world.
#include "platform/physics/detail/WorldState.hpp"

namespace eng {

/// Pairs of the convex shapes colliders make go through the trigger overlap test when a trigger is in them.
void PhysicsWorld::Impl::useTriggerOverlaps() {
    const int kinds[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};
    const int pool = config.getCollisionAlgorithmPool()->getElementSize();
    auto use = [&](TriggerOverlap::CreateFunc& f, int a, int b) {
        f.solid = config.getCollisionAlgorithmCreateFunc(a, b);
        f.registry = &triggerOverlaps;
        f.poolElementSize = pool;
        dispatcher.registerCollisionCreateFunc(a, b, &f);
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) use(triggerPairs[i][j], kinds[i], kinds[j]);
    // A body's compound against the same shapes.
    for (int i = 0; i < 3; ++i) {
        use(compoundTriggerPairs[i], COMPOUND_SHAPE_PROXYTYPE, kinds[i]);
        use(compoundTriggerSwapped[i], kinds[i], COMPOUND_SHAPE_PROXYTYPE);
    }
}

/// Convex shapes against the road mesh and the terrain go through the contact that skips far triangles.
void PhysicsWorld::Impl::useGroundContacts() {
    groundSwapped.m_swapped = true;
    groundPairs.poolElementSize = groundSwapped.poolElementSize = config.getCollisionAlgorithmPool()->getElementSize();
    for (int convex : {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE})
        for (int ground : {GridMeshShape::kShapeType, int(TERRAIN_SHAPE_PROXYTYPE)}) {
            dispatcher.registerCollisionCreateFunc(convex, ground, &groundPairs);
            dispatcher.registerCollisionCreateFunc(ground, convex, &groundSwapped);
        }
    // A body's compound against the same grounds: its children come to the pairs above.
    compoundGroundSwapped.m_swapped = true;
    compoundGroundPairs.poolElementSize = compoundGroundSwapped.poolElementSize = groundPairs.poolElementSize;
    for (int ground : {GridMeshShape::kShapeType, int(TERRAIN_SHAPE_PROXYTYPE)}) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, ground, &compoundGroundPairs);
        dispatcher.registerCollisionCreateFunc(ground, COMPOUND_SHAPE_PROXYTYPE, &compoundGroundSwapped);
    }
}

// Shapes ---------------------------------------------------------------------------------------------------
/// Builds the slot's shape from its collider; false when there is nothing to build.
bool PhysicsWorld::Impl::buildShape(ColliderSlot& s) {
    Collider& c = *s.c;
    Vector3 scale = c.transform().lossyScale();
    Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    s.shape.reset();
    switch (c.kind()) {
        case Collider::Kind::Box: {
            Vector3 half = Vector3::Scale(static_cast<BoxCollider&>(c).size(), absScale) * 0.5f;
            half = Vector3::Max(half, {1e-3f, 1e-3f, 1e-3f});
            auto box = std::make_unique<btBoxShape>(bt(half));
            // Bullet keeps the margin inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            s.volume = 8.0f * half.x * half.y * half.z;
            s.shape = std::move(box);
            return true;
        }
        case Collider::Kind::Sphere: {
            float r = std::max(1e-3f, static_cast<SphereCollider&>(c).radius() * maxAbs(absScale));
            s.volume = 4.18879f * r * r * r;
            s.shape = std::make_unique<btSphereShape>(r);
            return true;
        }
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int axis = std::clamp(cap.direction(), 0, 2);
            float side = std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]);
            float r = std::max(1e-3f, cap.radius() * side);
            float mid = std::max(0.0f, cap.height() * absScale[axis] - 2.0f * r);
            s.volume = 3.14159f * r * r * (mid + 4.0f / 3.0f * r);
            if (axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, mid);
            else if (axis == 1) s.shape = std::make_unique<btCapsuleShape>(r, mid);
            else s.shape = std::make_unique<btCapsuleShapeZ>(r, mid);
            return true;
        }
        case Collider::Kind::Mesh: return buildMesh(s, static_cast<MeshCollider&>(c), scale);
        case Collider::Kind::Terrain: return buildTerrain(s, static_cast<TerrainCollider&>(c));
        case Collider::Kind::Wheel: return false;
    }
    return false;
}

/// Every mesh, large or small, is a grid mesh: one shape, one set of query paths.
bool PhysicsWorld::Impl::buildMesh(ColliderSlot& s, const MeshCollider& m, Vector3 scale) {
    if (m.triangles().size() < 3) return false;
    std::vector<btVector3> vertices;
    vertices.reserve(m.vertices().size());
    for (Vector3 v : m.vertices()) vertices.push_back(bt(Vector3::Scale(v, scale)));
    s.shape = std::make_unique<GridMeshShape>(std::move(vertices), m.triangles());
    s.volume = 0.0f;
    return true;
}

bool PhysicsWorld::Impl::buildTerrain(ColliderSlot& s, const TerrainCollider& t) {
    if (t.columns() < 2 || t.rows() < 2) return false;
    s.heights = t.heights();  // Bullet reads the samples in place: keep our own copy alive
    auto hf = std::make_unique<PrunedHeightfield>(t.columns(), t.rows(), s.heights.data(), t.minHeight(),
                                                  t.maxHeight(), t.sizeX() / static_cast<float>(t.columns() - 1),
                                                  t.sizeZ() / static_cast<float>(t.rows() - 1));
    hf->buildAccelerator();
    s.volume = 0.0f;
    s.shape = std::move(hf);
    return true;
}

// Colliders ------------------------------------------------------------------------------------------------
/// `warn` is off when a body leaves and its wheels are left without one: that is the body's choice
/// (or the scene's teardown), not a set-up mistake.
void PhysicsWorld::Impl::attach(int slot, bool warn) {
    ColliderSlot& s = colliders[static_cast<std::size_t>(slot)];
    Collider& c = *s.c;
    int b = ownerOf(c);
    s.body = b;
    c.body_ = b >= 0 ? bodies[static_cast<std::size_t>(b)].rb : nullptr;
    s.trigger = c.isTrigger();
    if (c.kind() == Collider::Kind::Wheel) {
        if (b < 0) {
            if (!warn) return;
            Debug::LogWarning("WheelCollider on '" + c.gameObject().name +
                              "' has no Rigidbody on it or above it; it does nothing");
            return;
        }
        BodySlot& bs = bodies[static_cast<std::size_t>(b)];
        bs.wheels.push_back(slot);
        bs.mounts.emplace_back();
        bs.mountStamps.push_back(0);
        bs.sprungDirty = true;
        return;
    }
    if (!s.shape && !buildShape(s)) return;
    if (b >= 0) {
        BodySlot& bs = bodies[static_cast<std::size_t>(b)];
        s.local = objectPose(*bs.rb).inverse() * worldPoseOf(c);
        s.stamp = chainStamp(&c.transform(), &bs.rb->transform());
        if (s.trigger) {
            bs.triggers.push_back(slot);
            addStandalone(s, slot, kBodyTrigger, b);
            placeBodyTrigger(s, bs);
            return;
        }
        if (c.kind() == Collider::Kind::Mesh || c.kind() == Collider::Kind::Terrain) {
            Debug::LogWarning(std::string(c.kind() == Collider::Kind::Mesh ? "MeshCollider" : "TerrainCollider") +
                              " on '" + c.gameObject().name +
                              "' is under a Rigidbody; moving bodies take boxes, spheres and capsules only, "
                              "so it is left out");
            return;
        }
        s.inCompound = true;
        bs.children.push_back(slot);
        std::sort(bs.children.begin(), bs.children.end(), [this](int x, int y) {
            return colliders[static_cast<std::size_t>(x)].c->serial() < colliders[static_cast<std::size_t>(y)].c->serial();
        });
        rebuildBody(b);
        return;
    }
    addStandalone(s, slot, s.trigger ? kStaticTrigger : kStatic, -1);
    s.object->setWorldTransform(worldPoseOf(c));
    s.stamp = poseStamp(c.transform());
    world.updateSingleAabb(s.object.get());
}

void PhysicsWorld::Impl::addStandalone(ColliderSlot& s, int slot, int group, int body) {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserIndex(slot);
    s.object->setUserIndex2(body + 1);
    s.object->setFriction(s.c->friction());
    s.object->setRestitution(s.c->bounciness());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (group == kBodyTrigger) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    // Static objects sleep so the broadphase leaves them alone; a body's trigger stays awake with it.
    s.object->forceActivationState(group == kBodyTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.group = group;
    if (group == kBodyTrigger || group == kStatic || group == kStaticTrigger)
        s.object->setWorldTransform(worldPoseOf(*s.c));
    int mask = maskOf(group);
    if (s.trigger && !s.c->meetsTriggers()) mask &= ~(kStaticTrigger | kBodyTrigger);
    world.addCollisionObject(s.object.get(), group, mask);
    ++sceneryGeneration;
    if (s.trigger) triggerSlots.push_back(slot);
    if (group != kBodyTrigger)
        scenerySlots.insert(std::lower_bound(scenerySlots.begin(), scenerySlots.end(), slot), slot);
}

void PhysicsWorld::Impl::detach(int slot, bool rebuildOwner) {
    ColliderSlot& s = colliders[static_cast<std::size_t>(slot)];
    if (s.object) {
        world.removeCollisionObject(s.object.get());
        ++sceneryGeneration;
        s.object.reset();
        std::erase(triggerSlots, slot);
        std::erase(scenerySlots, slot);
    }
    if (s.body >= 0) {
        BodySlot& bs = bodies[static_cast<std::size_t>(s.body)];
        std::erase(bs.triggers, slot);
        auto w = std::find(bs.wheels.begin(), bs.wheels.end(), slot);
        if (w != bs.wheels.end()) {
            auto i = w - bs.wheels.begin();
            bs.wheels.erase(w);
            bs.mounts.erase(bs.mounts.begin() + i);
            bs.mountStamps.erase(bs.mountStamps.begin() + i);
            bs.sprungDirty = true;
        }
        if (s.inCompound) {
            std::erase(bs.children, slot);
            s.inCompound = false;
            if (rebuildOwner) rebuildBody(s.body);
        }
    }
    s.body = -1;
    if (s.c) s.c->body_ = nullptr;
}

// Bodies ---------------------------------------------------------------------------------------------------
Vector3 PhysicsWorld::Impl::autoCenter(const BodySlot& bs) const {
    Vector3 sum;
    float total = 0.0f;
    for (int k : bs.children) {
        const ColliderSlot& s = colliders[static_cast<std::size_t>(k)];
        sum += ms(s.local.getOrigin()) * s.volume;
        total += s.volume;
    }
    return total > 0.0f ? sum / total : Vector3{};
}

/// Remakes the body's compound shape and mass properties from its colliders and settings, keeping its
/// object where the transform has it and its velocities.
void PhysicsWorld::Impl::rebuildBody(int b) {
    BodySlot& bs = bodies[static_cast<std::size_t>(b)];
    Rigidbody& rb = *bs.rb;
    leaveWorld(bs);
    if (rb.autoCenterOfMass_) rb.centerOfMass_ = autoCenter(bs);

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(bs.children.size()));
    btTransform toCom = comOffset(rb).inverse();
    for (int k : bs.children) {
        ColliderSlot& s = colliders[static_cast<std::size_t>(k)];
        compound->addChildShape(toCom * s.local, s.shape.get());
    }
    bs.body->setCollisionShape(compound.get());
    bs.compound = std::move(compound);

    btVector3 lo, hi;
    if (bs.children.empty()) {
        bs.innerRadius = 0.5f;
    } else {
        bs.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        bs.innerRadius = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
    }
    applyMass(bs);
    bs.body->setCenterOfMassTransform(objectPose(rb) * comOffset(rb));
    bs.body->setInterpolationWorldTransform(bs.body->getWorldTransform());
    bs.stamp = poseStamp(rb.transform());
    bs.sprungDirty = true;
    std::fill(bs.mountStamps.begin(), bs.mountStamps.end(), 0);  // mounts are measured from the centre of mass
    for (auto& j : joints)
        if (j->a == b || j->b == b) dropConstraint(*j);
    if (!rb.outOfWorld_) enterWorld(bs);
}

void PhysicsWorld::Impl::applyMass(BodySlot& bs) {
    Rigidbody& rb = *bs.rb;
    btRigidBody& body = *bs.body;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.kinematic_) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        if (bs.children.empty()) {
            float i = 0.4f * rb.mass_ * 0.25f;  // a solid ball of radius 0.5
            inertia.setValue(i, i, i);
        } else {
            bs.compound->calculateLocalInertia(rb.mass_, inertia);
        }
        // Zero inertia reads as infinite in Bullet: the body cannot turn about that axis of its own.
        int c = static_cast<int>(rb.constraints_);
        if (c & static_cast<int>(RigidbodyConstraints::FreezeRotationX)) inertia.setX(0);
        if (c & static_cast<int>(RigidbodyConstraints::FreezeRotationY)) inertia.setY(0);
        if (c & static_cast<int>(RigidbodyConstraints::FreezeRotationZ)) inertia.setZ(0);
        body.setMassProps(rb.mass_, inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.setLinearFactor(btVector3(any(rb.constraints_ & RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                   any(rb.constraints_ & RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                   any(rb.constraints_ & RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    body.updateInertiaTensor();
    if (!bs.children.empty()) {
        const Collider& first = *colliders[static_cast<std::size_t>(bs.children.front())].c;
        body.setFriction(first.friction());
        body.setRestitution(first.bounciness());
    }
    bs.drag = -1.0f;  // settings are applied again before the next step
}

void PhysicsWorld::Impl::enterWorld(BodySlot& bs) {
    bs.inWorld = true;
    bs.outOfBullet = staysOutOfBullet(bs);
    if (!bs.outOfBullet) addToBullet(bs);
    bs.drag = -1.0f;
    applySettings(bs);  // adding a body resets its gravity
}

void PhysicsWorld::Impl::addToBullet(BodySlot& bs) {
    int group = bs.rb->kinematic_ ? kKinematic : kDynamic;
    world.addRigidBody(bs.body.get(), group, maskOf(group));
    bs.outOfBullet = false;
}

/// Takes the body out of the simulation (and out of Bullet's world when it is in it).
void PhysicsWorld::Impl::leaveWorld(BodySlot& bs) {
    if (bs.inWorld && !bs.outOfBullet) world.removeRigidBody(bs.body.get());
    bs.inWorld = false;
    bs.outOfBullet = false;
}

/// A kinematic body without a solid shape of its own (a seated rider's limb, whose colliders are off) can
/// meet nothing: its compound is empty, its triggers are objects of their own and a kinematic body runs no
/// wheels. Bullet would still move its box through the broadphase every step, so it stays out of Bullet's
/// world while so, and the world keeps its kinematic velocity itself (`stepOutOfBullet`). A body a joint names
/// stays in, for the solver to find it; a dynamic one stays in to fall and move.
bool PhysicsWorld::Impl::staysOutOfBullet(const BodySlot& bs) const {
    if (!bs.rb->kinematic_ || !bs.children.empty()) return false;
    for (const auto& js : joints)
        if (js->j && (js->j->connectedBody() == bs.rb || js->j->GetComponent<Rigidbody>() == bs.rb)) return false;
    return true;
}

/// What Bullet does for a kinematic body in its world before each step: its velocity is the motion since
/// the last step.
void PhysicsWorld::Impl::stepOutOfBullet(float step) {
    for (BodySlot& bs : bodies)
        if (bs.rb && bs.inWorld && bs.outOfBullet) bs.body->saveKinematicState(step);
}

/// Drag, gravity and sweep settings that game code sets as plain fields.
void PhysicsWorld::Impl::applySettings(BodySlot& bs) {
    Rigidbody& rb = *bs.rb;
    btRigidBody& body = *bs.body;
    Vector3 g = rb.useGravity ? self.gravity_ : Vector3{};
    if (bs.drag != rb.drag || bs.angularDrag != rb.angularDrag) {
        // Bullet scales velocity by (1 - d) per second; a decay rate k needs d = 1 - e^-k.
        body.setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)), 1.0f - std::exp(-std::max(0.0f, rb.angularDrag)));
        bs.drag = rb.drag;
        bs.angularDrag = rb.angularDrag;
        bs.gravityOn = !rb.useGravity;  // force the gravity update below
    }
    if (bs.gravityOn != rb.useGravity || !(bs.gravity == g)) {
        body.setGravity(bt(g));
        bs.gravityOn = rb.useGravity;
        bs.gravity = g;
    }
    if (bs.ccd != rb.collisionDetectionMode) {
        bool on = rb.collisionDetectionMode == CollisionDetectionMode::Continuous;
        body.setCcdMotionThreshold(on ? bs.innerRadius * 0.5f : 0.0f);
        body.setCcdSweptSphereRadius(on ? bs.innerRadius * 0.9f : 0.0f);
        bs.ccd = rb.collisionDetectionMode;
    }
}

}  // namespace eng

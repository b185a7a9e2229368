// The physics world of one scene, on Bullet (single precision, from pkg-config `bullet`).
//
// Shapes. Each body is one btRigidBody whose shape is a btCompoundShape of the solid colliders on its object
// and on child objects without a body of their own; the body's origin is its centre of mass, so the children
// sit at (their pose in the object frame − centre of mass). Trigger colliders are never part of a compound:
// each is its own collision object without contact response, static or moved with its body before each step.
// Static scenery (solid colliders with no body above them) are plain static collision objects. A kinematic
// body with no solid collider has nothing to meet and stays out of Bullet's world until it has one.
//
// Step. `fixedStep` first brings in whatever game code changed: transforms moved since the last step (a
// body's or a piece of scenery's by the transform's world stamp, a collider's on a body by a chain stamp of
// `Transform::version()` up to the body), drag, gravity and the like. Then Bullet steps once with
// exactly dt (`stepSimulation(dt, 0)`: one sub-step, no interpolation); the wheels run in the pre-tick
// callback, before gravity and forces are integrated. Afterwards poses are written back to the transforms,
// bodies that left the world are parked, joints that carried too much break, and the trigger and collision
// pairs are collected from the contact manifolds (points with distance ≤ 0, so overlapping boxes do not fire
// a step early) plus a sweep of fast bodies against triggers, so a thin finish line is never jumped over.
// Messages go out last, through the ContactTracker.
//
// Filtering. Broadphase groups keep static scenery from pairing with static scenery and triggers from pairing
// with static scenery (a trigger reports bodies and other triggers), and a pair filter drops a body's own
// triggers against the body. Queries filter by layer and trigger flag per collider in their callbacks, and
// before any shape test for objects that hold one collider alone.
//
// Rays. Every ray query (Raycast, RaycastAll, RaycastFan, the wheels) meets each object through castObject:
// boxes, spheres and capsules, alone or inside a compound, are answered exactly by ShapeRay, so all queries
// agree with each other and with the colliders' sizes; grid meshes walk the cells under the ray themselves;
// heightfields go to Bullet's ray test.
//
// Cost. Wheel rays take one broadphase query per body and meet heightfields cell by cell themselves; the
// heightfield answers contact queries that lie wholly above its ground at once (a car's body riding on its
// wheels), so a race step is mostly the wheel solver and Bullet's own fixed costs. Triangle meshes (the road
// above all) are grid meshes: contacts meet the triangles of the few cells under a box, and every ray of
// ours walks the cells under its path. A fan of rays cast from a body (a car's obstacle sensors) keeps the
// static scenery round the body between casts and looks at the moving bodies afresh each time.
//
// Determinism. Objects enter Bullet in registration order and slots are reused in a fixed order; nothing
// iterates by address.
#include "platform/physics/PhysicsWorld.hpp"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btPoolAllocator.h>
#include <LinearMath/btQuickprof.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsText.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/CompoundGroundContact.hpp"
#include "platform/physics/CompoundTriggerOverlap.hpp"
#include "platform/physics/ContactTracker.hpp"
#include "platform/physics/GridMeshShape.hpp"
#include "platform/physics/GroundContact.hpp"
#include "platform/physics/HingeJoint.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/PrunedHeightfield.hpp"
#include "platform/physics/ShapeRay.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/physics/TriggerOverlap.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/physics/WheelSolver.hpp"

namespace eng {

namespace {

btVector3 bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 ms(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion ms(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform pose(Vector3 p, Quaternion q) { return btTransform(bt(q), bt(p)); }
bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// Broadphase groups; a pair is tested only when each side's group is in the other's mask.
enum Group : int { kStatic = 1, kDynamic = 2, kStaticTrigger = 4, kBodyTrigger = 8, kKinematic = 16 };
int maskOf(int group) {
    switch (group) {
        case kStatic: return kDynamic;
        case kDynamic: return kStatic | kDynamic | kStaticTrigger | kBodyTrigger | kKinematic;
        case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger;
        case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger;
        default: return kDynamic | kKinematic | kStaticTrigger | kBodyTrigger;
    }
}

/// Changes whenever the local pose of `t` or of any parent below `stop` changes (versions only grow).
std::uint64_t chainStamp(const Transform* t, const Transform* stop = nullptr) {
    std::uint64_t h = 1469598103934665603ull;
    for (; t && t != stop; t = t->parent()) {
        h ^= t->version();
        h *= 1099511628211ull;
        h ^= 0x5bd1e995u;
        h *= 1099511628211ull;
    }
    return h;
}

/// Changes whenever the world pose of `t` may have changed since it was taken (a move of the object or of
/// any parent). The pose is worked out first: a move forgets a known pose, and only that shows in the stamp.
unsigned poseStamp(const Transform& t) {
    (void)t.position();
    return t.worldStamp();
}

Vector3 centerOf(const Collider& c) {
    switch (c.kind()) {
        case Collider::Kind::Box: return static_cast<const BoxCollider&>(c).center();
        case Collider::Kind::Sphere: return static_cast<const SphereCollider&>(c).center();
        case Collider::Kind::Capsule: return static_cast<const CapsuleCollider&>(c).center();
        case Collider::Kind::Wheel: return static_cast<const WheelCollider&>(c).center;
        default: return {};
    }
}

/// Which colliders a query accepts.
struct QueryFilter {
    int layerMask = ~0;
    bool triggers = false;
    int ignoreBody = -1;  // a body slot whose colliders are skipped (a wheel's own body)
    bool accepts(const Collider& c, int body) const {
        if (c.isTrigger() && !triggers) return false;
        if (ignoreBody >= 0 && body == ignoreBody) return false;
        return (layerMask >> (c.gameObject().layer & 31)) & 1;
    }
};

float maxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

// ------------------------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    struct ColliderSlot {
        Collider* c = nullptr;
        std::unique_ptr<btCollisionShape> shape;
        std::vector<float> heights;
        std::unique_ptr<btCollisionObject> object;  // static scenery or trigger
        int body = -1;                               // owning body slot
        int group = 0;
        btTransform local = btTransform::getIdentity();  // pose in the owning body's object frame
        std::uint64_t stamp = 0;
        float volume = 0.0f;
        bool trigger = false;
        bool inCompound = false;
    };
    struct BodySlot {
        Rigidbody* rb = nullptr;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<int> children, triggers, wheels;
        std::vector<WheelSolver::Mount> mounts;
        std::vector<std::uint64_t> mountStamps;
        std::uint64_t stamp = 0;
        bool inWorld = false;  // in the simulation (not parked out of the world)
        bool outOfBullet = false;  // in the simulation but not in Bullet's world: see `staysOutOfBullet`
        bool sprungDirty = true;
        float drag = -1.0f, angularDrag = -1.0f;
        bool gravityOn = false;
        Vector3 gravity;
        CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
        float innerRadius = 0.0f;  // smallest half size of the shape
        btVector3 preVelocity{0, 0, 0};
        btTransform startPose = btTransform::getIdentity();
    };
    struct JointSlot {
        Joint* j = nullptr;
        std::unique_ptr<btTypedConstraint> constraint;
        btJointFeedback feedback;
        int a = -1, b = -1;
        bool dirty = true;
        bool broken = false;
    };
    struct StepContact {
        const btPersistentManifold* manifold;
    };

    /// Drops a body's own triggers against the body, after the group test.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            return o0->getUserIndex2() == 0 || o0->getUserIndex2() != o1->getUserIndex2();
        }
    };

    explicit Impl(PhysicsWorld& owner) : self(owner) {
        useTriggerOverlaps();
        useGroundContacts();
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        world.setInternalTickCallback(&Impl::preTick, this, true);
        world.getSolverInfo().m_splitImpulse = 1;
        // The broadphase re-inserts a moving box, and looks for its new pairs there and then, each time it
        // leaves the fattened box it was filed with. Bullet's 5 cm lets a car at speed out every step, and an
        // opponent's detector sphere then meets its whole stretch of gates again; fattened by a metre, a box
        // is filed anew every few steps for a few more pairs to test. (Bullet keeps the margin for all its
        // worlds; every world sets the same.)
        gDbvtMargin = kBroadphaseMargin;
        // A box is also filed stretched ahead, in the way it last went, by a quarter of its size: a detector
        // sphere riding with a car is filed anew about half as often, for a few more pairs that test apart.
        broadphase.setVelocityPrediction(kBroadphasePrediction);
    }

    /// Pairs of the convex shapes colliders make go through the trigger overlap test when a trigger is in them.
    void useTriggerOverlaps() {
        const int kinds[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                TriggerOverlap::CreateFunc& f = triggerPairs[i][j];
                f.solid = config.getCollisionAlgorithmCreateFunc(kinds[i], kinds[j]);
                dispatcher.registerCollisionCreateFunc(kinds[i], kinds[j], &f);
            }
        // A body's compound against the same shapes with a trigger in the pair: its children come to the pairs above.
        const int pool = config.getCollisionAlgorithmPool()->getElementSize();
        for (int i = 0; i < 3; ++i) {
            CompoundTriggerOverlap::CreateFunc& f = compoundTriggerPairs[i];
            CompoundTriggerOverlap::CreateFunc& g = compoundTriggerSwapped[i];
            f.solid = config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, kinds[i]);
            g.solid = config.getCollisionAlgorithmCreateFunc(kinds[i], COMPOUND_SHAPE_PROXYTYPE);
            g.m_swapped = true;
            f.poolElementSize = g.poolElementSize = pool;
            dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, kinds[i], &f);
            dispatcher.registerCollisionCreateFunc(kinds[i], COMPOUND_SHAPE_PROXYTYPE, &g);
        }
    }

    /// Convex shapes against the road mesh and the terrain go through the contact that skips far triangles.
    void useGroundContacts() {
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

    static constexpr btScalar kBroadphaseMargin = 1.0f;
    static constexpr btScalar kBroadphasePrediction = 0.25f;

    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    TriggerOverlap::CreateFunc triggerPairs[3][3];
    CompoundTriggerOverlap::CreateFunc compoundTriggerPairs[3], compoundTriggerSwapped[3];
    GroundContact::CreateFunc groundPairs, groundSwapped;
    CompoundGroundContact::CreateFunc compoundGroundPairs, compoundGroundSwapped;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<int> freeBodies;
    std::vector<std::unique_ptr<JointSlot>> joints;
    std::vector<int> triggerSlots;  // every trigger collider, for the fast-body sweep
    std::vector<int> scenerySlots;  // static scenery and static triggers, in slot order, for moved transforms
    ContactTracker tracker;
    std::vector<StepContact> stepContacts;
    std::vector<std::uint64_t> triggerTouches;  // this step's trigger pairs as `touchKey`s, sorted when asked
    std::vector<WheelSolver::Push> pushes;
    std::vector<WheelCollider*> wheelScratch;
    float dt = 0.02f;
    double wheelSeconds = 0;  // of the current step, for the profile
    int colliderCount = 0, bodyCount = 0;

    static void preTick(btDynamicsWorld* w, btScalar dt) { static_cast<Impl*>(w->getWorldUserInfo())->beforeTick(dt); }

    // Slots ----------------------------------------------------------------------------------------------------
    int newColliderSlot() {
        if (!freeColliders.empty()) {
            int s = freeColliders.back();
            freeColliders.pop_back();
            return s;
        }
        colliders.emplace_back();
        return static_cast<int>(colliders.size()) - 1;
    }
    int newBodySlot() {
        if (!freeBodies.empty()) {
            int s = freeBodies.back();
            freeBodies.pop_back();
            return s;
        }
        bodies.emplace_back();
        return static_cast<int>(bodies.size()) - 1;
    }

    /// The collider a contact or ray names: a standalone object's own, or a compound's child `child`.
    int resolve(const btCollisionObject* o, int child) const {
        if (o->getUserIndex() >= 0) return o->getUserIndex();
        int b = o->getUserIndex2() - 1;
        if (b < 0) return -1;
        const auto& kids = bodies[static_cast<std::size_t>(b)].children;
        if (kids.empty()) return -1;
        if (child < 0 || child >= static_cast<int>(kids.size())) child = 0;
        return kids[static_cast<std::size_t>(child)];
    }

    /// The collider `o` holds when it holds one alone (scenery, a trigger, a body of one solid collider),
    /// or -1.
    int soleCollider(const btCollisionObject* o) const {
        if (o->getUserIndex() >= 0) return o->getUserIndex();
        int b = o->getUserIndex2() - 1;
        if (b < 0) return -1;
        const auto& kids = bodies[static_cast<std::size_t>(b)].children;
        return kids.size() == 1 ? kids.front() : -1;
    }

    /// Whether a query could accept anything `o` holds, decided before Bullet meets its shape: a ray the
    /// layer mask leaves out then never walks a road mesh or a heightfield only to be refused at the hit.
    bool mayAccept(const QueryFilter& f, const btCollisionObject* o) const {
        if (!f.triggers && !o->hasContactResponse()) return false;
        if (f.ignoreBody >= 0 && o->getUserIndex2() == f.ignoreBody + 1) return false;
        int c = soleCollider(o);
        if (c < 0) return true;
        const ColliderSlot& slot = colliders[static_cast<std::size_t>(c)];
        return f.accepts(*slot.c, slot.body);
    }

    /// The collider a query met in `o` (a compound's child `child`) when the filter takes it, or -1.
    int accepted(const QueryFilter& f, const btCollisionObject* o, int child) const {
        int c = resolve(o, child);
        if (c < 0) return -1;
        const ColliderSlot& slot = colliders[static_cast<std::size_t>(c)];
        return f.accepts(*slot.c, slot.body) ? c : -1;
    }

    /// The nearest registered body on the collider's object or above it, as a slot, or -1.
    int ownerOf(const Collider& c) const {
        for (Transform* t = &c.transform(); t; t = t->parent())
            for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
                if (rb->world_ == &self && rb->slot_ >= 0) return rb->slot_;
        return -1;
    }

    btTransform objectPose(const Rigidbody& rb) const {
        return pose(rb.transform().position(), rb.transform().rotation());
    }
    btTransform comOffset(const Rigidbody& rb) const { return btTransform(btQuaternion::getIdentity(), bt(rb.centerOfMass_)); }
    /// The centre of mass's pose for the object at `object`, and the object's for the centre of mass at `com`:
    /// the offset turns with the object and has no turn of its own, so neither needs a product of bases.
    static btTransform comAt(const btTransform& object, const Rigidbody& rb) {
        return btTransform(object.getBasis(), object(bt(rb.centerOfMass_)));
    }
    static btTransform objectAt(const btTransform& com, const Rigidbody& rb) {
        return btTransform(com.getBasis(), com(-bt(rb.centerOfMass_)));
    }

    // Shapes ---------------------------------------------------------------------------------------------------
    /// Builds the slot's shape from its collider; false when there is nothing to build.
    bool buildShape(ColliderSlot& s) {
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
    bool buildMesh(ColliderSlot& s, const MeshCollider& m, Vector3 scale) {
        if (m.triangles().size() < 3) return false;
        std::vector<btVector3> vertices;
        vertices.reserve(m.vertices().size());
        for (Vector3 v : m.vertices()) vertices.push_back(bt(Vector3::Scale(v, scale)));
        s.shape = std::make_unique<GridMeshShape>(std::move(vertices), m.triangles());
        s.volume = 0.0f;
        return true;
    }

    bool buildTerrain(ColliderSlot& s, const TerrainCollider& t) {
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

    /// Offset of the shape's origin from the collider's object, in the object frame.
    static Vector3 shapeOffset(const Collider& c) {
        if (c.kind() == Collider::Kind::Terrain) {
            auto& t = static_cast<const TerrainCollider&>(c);
            // The heightfield is centred on its bounds; our grid starts at the object's origin.
            return {t.sizeX() * 0.5f, (t.minHeight() + t.maxHeight()) * 0.5f, t.sizeZ() * 0.5f};
        }
        return Vector3::Scale(centerOf(c), c.transform().lossyScale());
    }
    static btTransform worldPoseOf(const Collider& c) {
        const Transform& t = c.transform();
        Quaternion r = t.rotation();
        return pose(t.position() + r * shapeOffset(c), r);
    }

    // Colliders ------------------------------------------------------------------------------------------------
    /// `warn` is off when a body leaves and its wheels are left without one: that is the body's choice
    /// (or the scene's teardown), not a set-up mistake.
    void attach(int slot, bool warn = true) {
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

    void addStandalone(ColliderSlot& s, int slot, int group, int body) {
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
        world.addCollisionObject(s.object.get(), group, maskOf(group));
        ++sceneryGeneration;
        if (s.trigger) triggerSlots.push_back(slot);
        if (group != kBodyTrigger)
            scenerySlots.insert(std::lower_bound(scenerySlots.begin(), scenerySlots.end(), slot), slot);
    }

    /// `updateBox` false leaves the broadphase box to the step's own update (a body's trigger is always awake,
    /// so the step moves its box): right before a step nothing asks the broadphase about triggers.
    void placeBodyTrigger(ColliderSlot& s, const BodySlot& bs, bool updateBox = true) {
        btTransform objectNow = objectAt(bs.body->getWorldTransform(), *bs.rb);
        s.object->setWorldTransform(objectNow * s.local);
        if (updateBox) world.updateSingleAabb(s.object.get());
    }

    void detach(int slot, bool rebuildOwner) {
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
    Vector3 autoCenter(const BodySlot& bs) const {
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
    void rebuildBody(int b) {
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

    void applyMass(BodySlot& bs) {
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

    void enterWorld(BodySlot& bs) {
        bs.inWorld = true;
        bs.outOfBullet = staysOutOfBullet(bs);
        if (!bs.outOfBullet) addToBullet(bs);
        bs.drag = -1.0f;
        applySettings(bs);  // adding a body resets its gravity
    }

    void addToBullet(BodySlot& bs) {
        int group = bs.rb->kinematic_ ? kKinematic : kDynamic;
        world.addRigidBody(bs.body.get(), group, maskOf(group));
        bs.outOfBullet = false;
    }

    /// Takes the body out of the simulation (and out of Bullet's world when it is in it).
    void leaveWorld(BodySlot& bs) {
        if (bs.inWorld && !bs.outOfBullet) world.removeRigidBody(bs.body.get());
        bs.inWorld = false;
        bs.outOfBullet = false;
    }

    /// A kinematic body without a solid shape of its own (a seated rider's limb, whose colliders are off) can
    /// meet nothing: its compound is empty, its triggers are objects of their own and a kinematic body runs no
    /// wheels. Bullet would still move its box through the broadphase every step, so it stays out of Bullet's
    /// world while so, and the world keeps its kinematic velocity itself (`stepOutOfBullet`). A body a joint names
    /// stays in, for the solver to find it; a dynamic one stays in to fall and move.
    bool staysOutOfBullet(const BodySlot& bs) const {
        if (!bs.rb->kinematic_ || !bs.children.empty()) return false;
        for (const auto& js : joints)
            if (js->j && (js->j->connectedBody() == bs.rb || js->j->GetComponent<Rigidbody>() == bs.rb)) return false;
        return true;
    }

    /// What Bullet does for a kinematic body in its world before each step: its velocity is the motion since
    /// the last step.
    void stepOutOfBullet(float step) {
        for (BodySlot& bs : bodies)
            if (bs.rb && bs.inWorld && bs.outOfBullet) bs.body->saveKinematicState(step);
    }

    /// Drag, gravity and sweep settings that game code sets as plain fields.
    void applySettings(BodySlot& bs) {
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

    void dropConstraint(JointSlot& j) {
        if (j.constraint) world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        j.dirty = true;
    }

    // Step: in -------------------------------------------------------------------------------------------------
    void syncIn() {
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            BodySlot& bs = bodies[b];
            if (!bs.rb) continue;
            if (bs.rb->transform().worldStamp() != bs.stamp) transformMoved(bs);
            if (!bs.inWorld) continue;
            applySettings(bs);
            for (int k : bs.children) {
                ColliderSlot& s = colliders[static_cast<std::size_t>(k)];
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
                if (bs.body->isActive() || moved) placeBodyTrigger(s, bs, false);
            }
            for (std::size_t w = 0; w < bs.wheels.size(); ++w) {
                auto& wheel = static_cast<WheelCollider&>(*colliders[static_cast<std::size_t>(bs.wheels[w])].c);
                std::uint64_t st = chainStamp(&wheel.transform(), &bs.rb->transform());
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
            s.stamp = poseStamp(s.c->transform());
            if (!finite(pose.getOrigin()) || !finite(pose.getBasis().getRow(0)) || !finite(pose.getBasis().getRow(1))) {
                Debug::LogError("Collider on '" + s.c->gameObject().name +
                                "': its transform is not a number; the collider stays where it was");
                continue;
            }
            s.object->setWorldTransform(pose);
            world.updateSingleAabb(s.object.get());
            ++sceneryGeneration;
        }
        for (auto& j : joints)
            if (j->j && j->dirty && !j->broken) buildConstraint(*j);
    }

    WheelSolver::Mount mountOf(const BodySlot& bs, const WheelCollider& w) const {
        const Transform& t = w.transform();
        btTransform local = objectPose(*bs.rb).inverse() * pose(t.position() + t.rotation() * w.center, t.rotation());
        return {ms(local.getOrigin()) - bs.rb->centerOfMass_, ms(local.getRotation())};
    }

    void reattachChild(int b) {
        BodySlot& bs = bodies[static_cast<std::size_t>(b)];
        btTransform inv = objectPose(*bs.rb).inverse();
        for (int k : bs.children) {
            ColliderSlot& s = colliders[static_cast<std::size_t>(k)];
            s.local = inv * worldPoseOf(*s.c);
            s.stamp = chainStamp(&s.c->transform(), &bs.rb->transform());
        }
        rebuildBody(b);
    }

    /// Game code moved the body's object: a teleport that keeps the velocities.
    void transformMoved(BodySlot& bs) {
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
        bs.stamp = poseStamp(rb.transform());
        teleport(bs, bt(p), bt(q), false);
    }

    /// Game code may move an object and then ask its body something before the next step: catch up first.
    BodySlot& fresh(const Rigidbody& rb) {
        BodySlot& bs = bodies[static_cast<std::size_t>(rb.slot_)];
        if (rb.transform().worldStamp() != bs.stamp) transformMoved(bs);
        return bs;
    }

    void teleport(BodySlot& bs, const btVector3& p, const btQuaternion& q, bool sweep) {
        Rigidbody& rb = *bs.rb;
        btTransform com = comAt(btTransform(q, p), rb);
        bs.body->setWorldTransform(com);
        if (!sweep) bs.body->setInterpolationWorldTransform(com);
        if (rb.outOfWorld_ && insideBounds(com.getOrigin())) {
            rb.outOfWorld_ = false;
            bs.body->setLinearVelocity(bt(rb.velocity_));
            bs.body->setAngularVelocity(bt(rb.angularVelocity_));
            enterWorld(bs);
        }
        if (bs.inWorld) {
            if (!rb.kinematic_) bs.body->activate(true);
            if (!bs.outOfBullet) world.updateSingleAabb(bs.body.get());
            for (int k : bs.triggers) placeBodyTrigger(colliders[static_cast<std::size_t>(k)], bs);
        }
    }

    bool insideBounds(const btVector3& p) const {
        return finite(p) && p.y() >= self.killHeight && std::fabs(p.x()) <= self.worldExtent &&
               std::fabs(p.z()) <= self.worldExtent;
    }

    // Step: wheels ---------------------------------------------------------------------------------------------
    void beforeTick(float step) {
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
    void holdFrozenRotation(BodySlot& bs) {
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

    void runWheels(int b, float step) {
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

    WheelSolver::Ground castWheel(Vector3 from, Vector3 to, int ownBody) const;
    /// A ray against a grid mesh whose object has the inverse world pose `inverse`, with the hits Bullet's ray
    /// test gives.
    static void castOnMesh(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                           const btTransform& inverse, btCollisionWorld::RayResultCallback& ray);
    /// The same with the ray already in the mesh's own frame.
    static void castOnMeshLocal(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                                btCollisionWorld::RayResultCallback& ray);
    /// Solid objects near a body's wheels (one broadphase query per body instead of one per wheel ray).
    void gatherGround(const BodySlot& bs, int b, float step);
    /// An object a wheel ray may meet, with what the ray needs of it kept at hand: its broadphase box, its
    /// kind of shape and the inverse of its pose.
    struct GroundCandidate {
        enum class Kind : std::uint8_t { Terrain, Mesh, Other };
        btVector3 lo, hi;
        const btCollisionObject* object;
        btTransform inverse;
        int id;  // the broadphase's number for it: the candidates' order
        Kind kind;
        bool turned;  // its pose has a rotation; scenery mostly has none, and a shift is all a ray needs then
        /// A world point in the object's frame; without a rotation the same to the bit as the full transform.
        btVector3 toLocal(const btVector3& v) const { return turned ? inverse * v : v + inverse.getOrigin(); }
    };
    static GroundCandidate groundCandidate(const btCollisionObject* o);
    /// Static scenery near one body, from a box padded round its wheels' reach: while the reach stays inside
    /// the padded box and no scenery has come, gone or moved, the list still holds every piece a wheel ray
    /// can meet, and the broadphase is not asked again.
    /// The static, solid scenery round a box, kept while later boxes stay inside the padded one it was gathered
    /// for and no scenery comes, goes or moves: scenery changes far more rarely than bodies move.
    template <class T>
    struct KeptScenery {
        btVector3 lo, hi;
        std::uint64_t generation = 0;
        bool valid = false;
        std::vector<T> list;

        bool covers(const btVector3& l, const btVector3& h, std::uint64_t now) const {
            return valid && generation == now && l.x() >= lo.x() && l.y() >= lo.y() && l.z() >= lo.z() &&
                   h.x() <= hi.x() && h.y() <= hi.y() && h.z() <= hi.z();
        }
        /// Gathers again round `l`..`h` padded by `pad`: each object as `make` turns it, in `before`'s order
        /// (the broadphase lists by tree order, which moves as bodies come and go).
        template <class Make, class Before>
        void gather(btBroadphaseInterface& broadphase, const btVector3& l, const btVector3& h, btScalar pad,
                    std::uint64_t now, Make make, Before before) {
            struct Collect : btBroadphaseAabbCallback {
                std::vector<T>* out;
                Make* make;
                bool process(const btBroadphaseProxy* proxy) override {
                    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                    // Bodies move every step: callers look at them afresh. Triggers are no ground and block
                    // no ray that ignores them.
                    if (o->hasContactResponse() && !btRigidBody::upcast(o)) out->push_back((*make)(o));
                    return true;
                }
            } collect;
            list.clear();
            collect.out = &list;
            collect.make = &make;
            lo = l - btVector3(pad, pad, pad);
            hi = h + btVector3(pad, pad, pad);
            broadphase.aabbTest(lo, hi, collect);
            std::sort(list.begin(), list.end(), before);
            generation = now;
            valid = true;
        }
    };
    std::vector<KeptScenery<GroundCandidate>> sceneryNear;  // by body slot
    std::uint64_t sceneryGeneration = 1;    // moves on whenever static scenery is added, removed or moved
    std::vector<GroundCandidate> groundBodies;              // this step's other bodies near the wheels
    std::vector<const GroundCandidate*> groundCandidates;  // bodies and scenery within reach, by number
    struct ClosestRay;
    struct EveryRayHit {
        float fraction;
        int collider;
        btVector3 normal;
    };
    struct EveryRay;
    /// A ray's hits as RaycastAll lists them: one per collider, its nearest; then nearest first, ties by
    /// creation order.
    void listHits(std::vector<EveryRayHit>& hits, Vector3 origin, Vector3 dir, float length,
                  std::vector<RaycastHit>& out) const;
    /// Static scenery around the fans one body casts (a car's sensors), from a box padded round the box a fan
    /// asks about: while later fans ask about boxes inside it and no scenery has come, gone or moved, the list
    /// still holds every piece their boxes can meet, and the broadphase is not asked again.
    std::vector<KeptScenery<const btCollisionObject*>> fanScenery;  // by body slot, by broadphase number
    /// One ray of a fan; its box and what the broadphase's slab test needs of it are worked out only once an
    /// object's box comes near the fan, and then near the ray.
    struct FanRay {
        std::size_t index;
        Vector3 dir;
        float length;
        btVector3 to, lo, hi, inverse;
        unsigned signs[3];
        btScalar lambdaMax;
        bool box, slab;
    };
    std::vector<FanRay> fanRays;
    std::vector<const btCollisionObject*> fanObjects, fanBodies;
    /// Into `fanObjects`, by broadphase number: every object whose broadphase box meets [lo, hi] and that the
    /// filter may accept, exactly as a broadphase query over the box would find them.
    void gatherFan(const btVector3& lo, const btVector3& hi, const QueryFilter& f);
    /// The one narrow test of every ray: the ray from `from` to `to` against `o`, reported to `ray` as Bullet's
    /// own ray test reports it (a compound's child as the shape info's triangle index).
    static void castObject(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                           btCollisionWorld::RayResultCallback& ray);
    /// Every object along the ray the result's filter lets through, in the broadphase's order, met by castObject.
    void castAlong(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& ray);
    btAlignedObjectArray<const btDbvtNode*> rayStack;  // castAlong's walk, kept to spare an allocation per ray

    // Step: out ------------------------------------------------------------------------------------------------
    void writeBack(BodySlot& bs) {
        Rigidbody& rb = *bs.rb;
        btTransform obj = objectAt(bs.body->getWorldTransform(), rb);
        rb.transform().setPosition(ms(obj.getOrigin()));
        rb.transform().setRotation(ms(obj.getRotation()));
        bs.stamp = poseStamp(rb.transform());
    }

    void afterStep() {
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
    void park(BodySlot& bs) {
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

    /// Two collider slots as one number, whichever comes first.
    static std::uint64_t touchKey(int a, int b) {
        return std::uint64_t(std::uint32_t(std::min(a, b))) << 32 | std::uint32_t(std::max(a, b));
    }

    void collectContacts() {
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
        sweepFastBodies();
    }

    /// A fast body can pass a thin trigger between two steps; sweep its path against nearby triggers.
    void sweepFastBodies() {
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
                    AnyHit hit;
                    btCollisionWorld::objectQuerySingle(static_cast<btConvexShape*>(shape), from * childT, to * childT,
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
    void describe(const ContactTracker::Found& f, Collision& forA, Collision& forB) {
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

    static void fill(Collision& out, Collider& other) {
        out.collider = &other;
        out.rigidbody = other.body_;
        out.gameObject = &other.gameObject();
        out.transform = other.body_ ? &other.body_->transform() : &other.transform();
    }

    Vector3 preVelocityOf(const Collider& c) const {
        if (!c.body_ || c.body_->world_ != &self) return {};
        return ms(bodies[static_cast<std::size_t>(c.body_->slot_)].preVelocity);
    }

    // Joints ---------------------------------------------------------------------------------------------------
    void buildConstraint(JointSlot& js);
    void checkJoints();
};

// ------------------------------------------------------------------------------------------------------------
// Queries

namespace {

/// The compound child a ray met (Bullet reports it as the triangle index of the shape info).
int childOf(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

}  // namespace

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

namespace {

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

// Boxes, spheres and capsules, alone or as children of a compound, are met exactly by ShapeRay; anything else
// (meshes, heightfields, a compound's mesh child) by Bullet's ray test. A compound's children are met in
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
    const btVector3 d = (to - from).normalized();
    btVector3 inverse;
    unsigned signs[3];
    for (int k = 0; k < 3; ++k) {
        inverse[k] = d[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[k];
        signs[k] = inverse[k] < 0.0;
    }
    const btScalar length = d.dot(to - from);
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
            if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, reach)) continue;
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
            castOnMeshLocal(gc.toLocal(a), gc.toLocal(b), o, ray);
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

// ------------------------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::Impl::buildConstraint(JointSlot& js) {
    Joint& j = *js.j;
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
    btTransform objB = other ? comB * comOffset(*other).inverse() : btTransform::getIdentity();

    btVector3 pivotA = bt(j.anchor_ - own->centerOfMass_);
    btVector3 worldAnchor = comA * pivotA;
    if (j.autoConnectedAnchor_) j.connectedAnchor_ = ms(objB.inverse() * worldAnchor);
    btVector3 pivotB = comB.inverse() * (objB * bt(j.connectedAnchor_));

    std::unique_ptr<btTypedConstraint> c;
    if (j.kind() == Joint::Kind::Fixed) {
        btTransform frameA(btQuaternion::getIdentity(), pivotA);
        btTransform frameB = comB.inverse() * comA * frameA;
        frameB.setOrigin(pivotB);
        c = std::make_unique<btFixedConstraint>(ra, rbB, frameA, frameB);
    } else {
        auto& hinge = static_cast<HingeJoint&>(j);
        btVector3 axisA = bt(hinge.axis().normalized());
        if (axisA.fuzzyZero()) axisA = btVector3(1, 0, 0);
        btVector3 axisB = comB.getBasis().transpose() * (comA.getBasis() * axisA);
        auto h = std::make_unique<btHingeConstraint>(ra, rbB, pivotA, pivotB, axisA, axisB);
        if (hinge.useLimits())
            h->setLimit(hinge.limits().min * Mathf::Deg2Rad, hinge.limits().max * Mathf::Deg2Rad);
        c = std::move(h);
    }
    js.a = own->slot_;
    js.b = other ? other->slot_ : -1;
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

// ------------------------------------------------------------------------------------------------------------
// PhysicsWorld

namespace {
void noProfileZone(const char*) {}
void noProfileLeave() {}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(*this)), scene_(scene) {
    // Bullet's own profiler reads the clock at every zone of every step; we time the step ourselves.
    btSetCustomEnterProfileZoneFunc(&noProfileZone);
    btSetCustomLeaveProfileZoneFunc(&noProfileLeave);
    impl_->world.setGravity(bt(gravity_));
}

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
    profiling_ = on;
    profile_ = StepProfile();
}

void PhysicsWorld::fixedStep(float dt) {
    Impl& w = *impl_;
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    using Clock = std::chrono::steady_clock;
    auto mark = profiling_ ? Clock::now() : Clock::time_point();
    auto lap = [&](double& into) {
        if (!profiling_) return;
        auto now = Clock::now();
        into += std::chrono::duration<double>(now - mark).count();
        mark = now;
    };
    w.dt = dt;
    w.syncIn();
    for (auto& bs : w.bodies)
        if (bs.rb && bs.inWorld) {
            bs.preVelocity = bs.body->getLinearVelocity();
            bs.startPose = bs.body->getWorldTransform();
        }
    w.stepOutOfBullet(dt);
    lap(profile_.sync);
    w.wheelSeconds = 0;
    w.world.stepSimulation(dt, 0);
    lap(profile_.simulate);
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
    int b = w.newBodySlot();
    Impl::BodySlot& bs = w.bodies[static_cast<std::size_t>(b)];
    bs = Impl::BodySlot();
    bs.rb = &rb;
    rb.world_ = this;
    rb.slot_ = b;
    bs.compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, bs.compound.get());
    bs.body = std::make_unique<btRigidBody>(info);
    bs.body->setUserIndex(-1);
    bs.body->setUserIndex2(b + 1);
    bs.body->setFlags(0);  // no gyroscopic term: it misbehaves with frozen (zero-inertia) axes
    bs.body->setSleepingThresholds(0.1f, 0.1f);
    bs.body->setLinearVelocity(bt(rb.velocity_));
    bs.body->setAngularVelocity(bt(rb.angularVelocity_));
    ++w.bodyCount;
    // Colliders already in the world whose nearest body this now is move over to it.
    std::vector<int> adopt;
    for (std::size_t k = 0; k < w.colliders.size(); ++k)
        if (w.colliders[k].c && w.colliders[k].body != b && w.ownerOf(*w.colliders[k].c) == b)
            adopt.push_back(static_cast<int>(k));
    for (int k : adopt) {
        w.detach(k, true);
        w.colliders[static_cast<std::size_t>(k)].shape.reset();
    }
    for (int k : adopt) w.attach(k);
    w.rebuildBody(b);
    for (auto& js : w.joints)
        if (js->j && !js->constraint) js->dirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb, bool reattach) {
    Impl& w = *impl_;
    if (rb.world_ != this || rb.slot_ < 0) return;
    int b = rb.slot_;
    Impl::BodySlot& bs = w.bodies[static_cast<std::size_t>(b)];
    rb.velocity_ = ms(bs.body->getLinearVelocity());
    rb.angularVelocity_ = ms(bs.body->getAngularVelocity());
    for (auto& js : w.joints)
        if (js->a == b || js->b == b) {
            w.dropConstraint(*js);
            js->a = js->b = -1;
        }
    std::vector<int> orphans = bs.children;
    orphans.insert(orphans.end(), bs.triggers.begin(), bs.triggers.end());
    orphans.insert(orphans.end(), bs.wheels.begin(), bs.wheels.end());
    std::sort(orphans.begin(), orphans.end());
    for (int k : orphans) w.detach(k, false);
    w.leaveWorld(bs);
    bs = Impl::BodySlot();
    rb.world_ = nullptr;
    rb.slot_ = -1;
    w.freeBodies.push_back(b);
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
    int k = w.newColliderSlot();
    Impl::ColliderSlot& s = w.colliders[static_cast<std::size_t>(k)];
    s = Impl::ColliderSlot();
    s.c = &c;
    c.world_ = this;
    c.slot_ = k;
    ++w.colliderCount;
    w.attach(k);
}

void PhysicsWorld::removeCollider(Collider& c, bool notify) {
    Impl& w = *impl_;
    if (c.world_ != this || c.slot_ < 0) return;
    w.tracker.forget(c, notify);
    if (c.world_ != this || c.slot_ < 0) return;  // a handler of the exits removed it already
    int k = c.slot_;
    w.detach(k, true);
    w.colliders[static_cast<std::size_t>(k)] = Impl::ColliderSlot();
    w.freeColliders.push_back(k);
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
    w.colliders[static_cast<std::size_t>(k)].shape.reset();
    w.attach(k);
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
    for (std::size_t i = 0; i < w.joints.size(); ++i) w.joints[i]->j->slot_ = static_cast<int>(i);
    j.world_ = nullptr;
    j.slot_ = -1;
}

void PhysicsWorld::jointChanged(Joint& j) {
    if (j.world_ != this || j.slot_ < 0) return;
    impl_->joints[static_cast<std::size_t>(j.slot_)]->dirty = true;
}

// Body state ------------------------------------------------------------------------------------------------

Vector3 PhysicsWorld::velocityOf(const Rigidbody& rb) const {
    return ms(impl_->bodies[static_cast<std::size_t>(rb.slot_)].body->getLinearVelocity());
}
Vector3 PhysicsWorld::angularVelocityOf(const Rigidbody& rb) const {
    return ms(impl_->bodies[static_cast<std::size_t>(rb.slot_)].body->getAngularVelocity());
}
void PhysicsWorld::setVelocities(Rigidbody& rb, const Vector3* linear, const Vector3* angular) {
    btRigidBody& body = *impl_->bodies[static_cast<std::size_t>(rb.slot_)].body;
    if (rb.kinematic_) return;
    if (linear) body.setLinearVelocity(bt(*linear) * body.getLinearFactor());
    if (angular) body.setAngularVelocity(bt(*angular));
    body.activate(true);
}
Vector3 PhysicsWorld::positionOf(const Rigidbody& rb) const {
    const auto& bs = impl_->fresh(rb);
    return ms(Impl::objectAt(bs.body->getWorldTransform(), rb).getOrigin());
}
Quaternion PhysicsWorld::rotationOf(const Rigidbody& rb) const {
    return ms(impl_->fresh(rb).body->getOrientation());
}
void PhysicsWorld::moveBody(Rigidbody& rb, Vector3 position, Quaternion rotation, bool sweep) {
    Impl& w = *impl_;
    auto& bs = w.bodies[static_cast<std::size_t>(rb.slot_)];
    w.teleport(bs, bt(position), bt(rotation.normalized()), sweep && rb.kinematic_);
    // The object follows at once, so game code reads back what it set.
    rb.transform().setPosition(position);
    rb.transform().setRotation(rotation);
    bs.stamp = poseStamp(rb.transform());
}
namespace {

// One force (and torque) on an awake body, in the units `mode` gives.
void applyPush(btRigidBody& body, float mass, Vector3 force, const Vector3* at, Vector3 torque, ForceMode mode) {
    btVector3 f = bt(force), t = bt(torque);
    btVector3 rel = at ? bt(*at) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
    // Mass-free modes scale by the mass (and the inertia for torques) so one call shape serves all four.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        f *= mass;
        btVector3 invI = body.getInvInertiaDiagLocal();
        btMatrix3x3 basis = body.getWorldTransform().getBasis();
        btVector3 local = basis.transpose() * t;
        for (int i = 0; i < 3; ++i) local[i] = invI[i] != 0.0f ? local[i] / invI[i] : 0.0f;
        t = basis * local;
    }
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
    bs.body->activate(true);
    applyPush(*bs.body, rb.mass_, force, at, torque, mode);
}

void PhysicsWorld::pushAll(Rigidbody& rb, std::span<const BodyForce> forces, ForceMode mode) {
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
    return ms(body.getVelocityInLocalPoint(bt(p) - body.getCenterOfMassPosition()));
}
Vector3 PhysicsWorld::worldCenterOfMassOf(const Rigidbody& rb) const {
    return ms(impl_->fresh(rb).body->getCenterOfMassPosition());
}
bool PhysicsWorld::sleepingOf(const Rigidbody& rb) const {
    const auto& bs = impl_->bodies[static_cast<std::size_t>(rb.slot_)];
    return bs.inWorld && !rb.kinematic_ && !bs.body->isActive();
}
void PhysicsWorld::setSleeping(Rigidbody& rb, bool sleeping) {
    auto& bs = impl_->bodies[static_cast<std::size_t>(rb.slot_)];
    if (rb.kinematic_ || !bs.inWorld) return;
    if (sleeping) {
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
    if (!s.shape) return {};
    btTransform t;
    if (s.object) {
        t = s.object->getWorldTransform();
    } else if (s.body >= 0) {
        const auto& bs = w.bodies[static_cast<std::size_t>(s.body)];
        t = bs.body->getWorldTransform() * w.comOffset(*bs.rb).inverse() * s.local;
    } else {
        return {};
    }
    btVector3 lo, hi;
    s.shape->getAabb(t, lo, hi);
    return {ms((lo + hi) * 0.5f), ms((hi - lo) * 0.5f)};
}
float PhysicsWorld::hingeAngleOf(const HingeJoint& j) const {
    if (j.world_ != this || j.slot_ < 0) return 0.0f;
    auto& c = impl_->joints[static_cast<std::size_t>(j.slot_)]->constraint;
    return c ? static_cast<btHingeConstraint&>(*c).getHingeAngle() * Mathf::Rad2Deg : 0.0f;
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
    if (!ray.hasHit() || ray.collider < 0) return false;
    const auto& s = impl_->colliders[static_cast<std::size_t>(ray.collider)];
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

#pragma once
// The private state of a scene's physics world, shared by the files that each keep one of its concerns:
// PhysicsWorld.cpp (the step and the public calls), WorldBodies.cpp (shapes, mass, entering and leaving
// Bullet), WorldSync.cpp (what game code moved), WorldWheels.cpp (the wheels' ground), WorldContacts.cpp
// (write-back, contacts, the fast-body sweep), WorldQueries.cpp (rays, fans, overlaps), WorldJoints.cpp.
// Only those files include it. docs/physics.md tells the step's order and the caches' invariants.
//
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
// bodies that left the world are parked, joints that carried too much break, and the collision pairs are
// collected from the contact manifolds (points with distance ≤ 0, so overlapping boxes do not fire a step
// early), the trigger pairs from the overlaps their algorithms keep (shapes that overlap, not boxes), plus a
// sweep of fast bodies against triggers, so a thin finish line is never jumped over.
// Messages go out last, through the ContactTracker.
//
// Filtering. Broadphase groups keep static scenery from pairing with static scenery and triggers from pairing
// with static scenery (a trigger reports bodies and other triggers), and a pair filter drops a body's own
// triggers against the body. Queries filter by layer and trigger flag per collider in their callbacks, and
// before any shape test for objects that hold one collider alone.
//
// Rays. Every ray query (Raycast, RaycastAll, RaycastFan, the wheels) meets each object through castObject:
// boxes, spheres and capsules, alone or inside a compound, are answered exactly by ShapeRay, so all queries
// agree with each other and with the colliders' sizes; grid meshes and the land walk the cells under the ray
// themselves (the land on Bullet's own split of its cells into triangles).
//
// Cost. Wheel rays take one broadphase query per body and meet heightfields cell by cell themselves; the
// heightfield answers contact queries that lie wholly above its ground at once (a car's body riding on its
// wheels), so a race step is mostly the wheel solver and Bullet's own fixed costs. Triangle meshes (the road
// above all) are grid meshes: contacts meet the triangles of the few cells under a box, and every ray of
// ours walks the cells under its path. A fan of rays cast from a body (a car's obstacle sensors) keeps the
// static scenery round the body between casts and looks at the moving bodies afresh each time.
//
// Determinism. Objects enter Bullet in registration order and slots are reused in a fixed order; nothing
#include "platform/physics/PhysicsWorld.hpp"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btPoolAllocator.h>
#include <LinearMath/btQuickprof.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsText.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/CompoundGroundContact.hpp"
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
#include "platform/physics/detail/SlotPool.hpp"

namespace eng {


inline btVector3 bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 ms(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion ms(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform pose(Vector3 p, Quaternion q) { return btTransform(bt(q), bt(p)); }
inline bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// Broadphase groups; a pair is tested only when each side's group is in the other's mask.
enum Group : int { kStatic = 1, kDynamic = 2, kStaticTrigger = 4, kBodyTrigger = 8, kKinematic = 16 };
inline int maskOf(int group) {
    switch (group) {
        case kStatic: return kDynamic;
        case kDynamic: return kStatic | kDynamic | kStaticTrigger | kBodyTrigger | kKinematic;
        case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger;
        case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger;
        default: return kDynamic | kKinematic | kStaticTrigger | kBodyTrigger;
    }
}

/// Changes whenever the local pose of `t` or of any parent below `stop` changes (versions only grow).
inline std::uint64_t chainStamp(const Transform* t, const Transform* stop = nullptr) {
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
inline unsigned poseStamp(const Transform& t) {
    (void)t.position();
    return t.worldStamp();
}

inline Vector3 centerOf(const Collider& c) {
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

inline float maxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }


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

    /// Pairs of the convex shapes colliders make, and of a body's compound with them, go through the trigger
    /// overlap test when a trigger is in them.
    void useTriggerOverlaps();

    /// Convex shapes against the road mesh and the terrain go through the contact that skips far triangles.
    void useGroundContacts();

    static constexpr btScalar kBroadphaseMargin = 1.0f;
    static constexpr btScalar kBroadphasePrediction = 0.25f;

    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    TriggerOverlap::Registry triggerOverlaps;  // before the dispatcher: its pairs leave it as they go
    TriggerOverlap::CreateFunc triggerPairs[3][3], compoundTriggerPairs[3], compoundTriggerSwapped[3];
    GroundContact::CreateFunc groundPairs, groundSwapped;
    CompoundGroundContact::CreateFunc compoundGroundPairs, compoundGroundSwapped;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    SlotPool<ColliderSlot> colliders;
    SlotPool<BodySlot> bodies;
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
    bool buildShape(ColliderSlot& s);

    /// Every mesh, large or small, is a grid mesh: one shape, one set of query paths.
    bool buildMesh(ColliderSlot& s, const MeshCollider& m, Vector3 scale);

    bool buildTerrain(ColliderSlot& s, const TerrainCollider& t);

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
    void attach(int slot, bool warn = true);

    void addStandalone(ColliderSlot& s, int slot, int group, int body);

    /// `updateBox` false leaves the broadphase box to the step's own update (a body's trigger is always awake,
    /// so the step moves its box): right before a step nothing asks the broadphase about triggers.
    void placeBodyTrigger(ColliderSlot& s, const BodySlot& bs, bool updateBox = true) {
        btTransform objectNow = objectAt(bs.body->getWorldTransform(), *bs.rb);
        s.object->setWorldTransform(objectNow * s.local);
        if (updateBox) world.updateSingleAabb(s.object.get());
    }

    void detach(int slot, bool rebuildOwner);

    // Bodies ---------------------------------------------------------------------------------------------------
    Vector3 autoCenter(const BodySlot& bs) const;

    /// Remakes the body's compound shape and mass properties from its colliders and settings, keeping its
    /// object where the transform has it and its velocities.
    void rebuildBody(int b);

    void applyMass(BodySlot& bs);

    void enterWorld(BodySlot& bs);

    void addToBullet(BodySlot& bs);

    /// Takes the body out of the simulation (and out of Bullet's world when it is in it).
    void leaveWorld(BodySlot& bs);

    /// A kinematic body without a solid shape of its own (a seated rider's limb, whose colliders are off) can
    /// meet nothing: its compound is empty, its triggers are objects of their own and a kinematic body runs no
    /// wheels. Bullet would still move its box through the broadphase every step, so it stays out of Bullet's
    /// world while so, and the world keeps its kinematic velocity itself (`stepOutOfBullet`). A body a joint names
    /// stays in, for the solver to find it; a dynamic one stays in to fall and move.
    bool staysOutOfBullet(const BodySlot& bs) const;

    /// What Bullet does for a kinematic body in its world before each step: its velocity is the motion since
    /// the last step.
    void stepOutOfBullet(float step);

    /// Drag, gravity and sweep settings that game code sets as plain fields.
    void applySettings(BodySlot& bs);

    void dropConstraint(JointSlot& j);

    // Step: in -------------------------------------------------------------------------------------------------
    void syncIn();

    WheelSolver::Mount mountOf(const BodySlot& bs, const WheelCollider& w) const;

    void reattachChild(int b);

    /// Game code moved the body's object: a teleport that keeps the velocities.
    void transformMoved(BodySlot& bs);

    /// Game code may move an object and then ask its body something before the next step: catch up first.
    BodySlot& fresh(const Rigidbody& rb);

    void teleport(BodySlot& bs, const btVector3& p, const btQuaternion& q, bool sweep);

    bool insideBounds(const btVector3& p) const {
        return finite(p) && p.y() >= self.killHeight && std::fabs(p.x()) <= self.worldExtent &&
               std::fabs(p.z()) <= self.worldExtent;
    }

    // Step: wheels ---------------------------------------------------------------------------------------------
    void beforeTick(float step);

    /// Bullet's zero inertia keeps impulses from turning a frozen axis, but a turn about the other axes carries
    /// the axis round while the world-space spin stays: take the spin about frozen body axes out each step.
    void holdFrozenRotation(BodySlot& bs);

    void runWheels(int b, float step);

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
    /// The same from a kept list of scenery that covers [lo, hi], with the bodies looked at afresh.
    void gatherKept(const KeptScenery<const btCollisionObject*>& near, const btVector3& lo, const btVector3& hi,
                    const QueryFilter& f);
    /// Static scenery round rays cast again and again round the same places (`RaycastNear`: what follows the
    /// ground casts two a frame): a few lists, each serving any ray whose box lies inside its padded box, and
    /// the one gathered again when none does.
    std::array<KeptScenery<const btCollisionObject*>, 4> nearScenery;
    std::size_t nearNext = 0;
    /// The nearest hit a closest-hit ray found, as `Raycast` reports it.
    bool reportNearest(const ClosestRay& ray, float length, RaycastHit& hit) const;
    /// The one narrow test of every ray: the ray from `from` to `to` against `o`, reported to `ray` as Bullet's
    /// own ray test reports it (a compound's child as the shape info's triangle index).
    static void castObject(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                           btCollisionWorld::RayResultCallback& ray);
    /// Every object along the ray the result's filter lets through, in the broadphase's order, met by castObject.
    void castAlong(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& ray);
    btAlignedObjectArray<const btDbvtNode*> rayStack;  // castAlong's walk, kept to spare an allocation per ray

    // Step: out ------------------------------------------------------------------------------------------------
    void writeBack(BodySlot& bs);

    void afterStep();

    /// A body that fell out of the world, or whose state stopped being finite, leaves the simulation before
    /// it can poison the solver; it is reported once and comes back when moved.
    void park(BodySlot& bs);

    /// Two collider slots as one number, whichever comes first.
    static std::uint64_t touchKey(int a, int b) {
        return std::uint64_t(std::uint32_t(std::min(a, b))) << 32 | std::uint32_t(std::max(a, b));
    }

    void collectContacts();

    /// A fast body can pass a thin trigger between two steps; sweep its path against nearby triggers.
    void sweepFastBodies();
    /// Whether `shape` swept from `from` to `to` surely misses a box or sphere `trigger` at `pose`.
    static bool sweepMisses(const btCollisionShape& shape, const btVector3& from, const btVector3& to,
                            const btCollisionShape& trigger, const btTransform& pose);

    /// The collision-enter payloads of a contact, as each side sees it.
    void describe(const ContactTracker::Found& f, Collision& forA, Collision& forB);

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

}  // namespace eng

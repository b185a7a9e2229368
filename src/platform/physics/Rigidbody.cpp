// Rigidbody: the game-facing side of a body. Settings that Bullet must hear about at once go through the
// world; plain fields (drag, gravity, sweep mode) are read by the world before every step. Anything that is
// not a finite number is refused here with a log line, so it never reaches the solver.
#include "platform/physics/Rigidbody.hpp"

#include <cmath>

#include "platform/core/Debug.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/PhysicsText.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace eng {

namespace {

[[gnu::cold, gnu::noinline]] void reportRefused(const Rigidbody& rb, const char* what, Vector3 v) {
    Debug::LogError("Rigidbody on '" + rb.gameObject().name + "': " + what + " " + text(v) +
                    " is not finite and was refused");
}

// Forces arrive many times a step: the check stays in line, the message is built only when it is needed.
inline bool refused(const Rigidbody& rb, const char* what, Vector3 v) {
    if (v.isFinite()) [[likely]] return false;
    reportRefused(rb, what, v);
    return true;
}

}  // namespace

// A body freed without its disable notice (a scene torn down with no engine running) leaves quietly; its
// colliders are going the same way.
Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(*this, false);
}

void Rigidbody::OnEnable() { gameObject().scene().system<PhysicsWorld>().addBody(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::setMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Debug::LogError("Rigidbody on '" + gameObject().name + "': mass must be a positive number; it stays " +
                        std::to_string(mass_));
        return;
    }
    if (mass == mass_) return;
    mass_ = mass;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (world_) world_->bodyChanged(*this);
}

Vector3 Rigidbody::velocity() const { return world_ && !outOfWorld_ ? world_->velocityOf(*this) : velocity_; }

void Rigidbody::setVelocity(Vector3 v) {
    if (refused(*this, "velocity", v)) return;
    velocity_ = v;
    if (world_ && !outOfWorld_) world_->setVelocities(*this, &v, nullptr);
}

Vector3 Rigidbody::angularVelocity() const {
    return world_ && !outOfWorld_ ? world_->angularVelocityOf(*this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (refused(*this, "angular velocity", w)) return;
    angularVelocity_ = w;
    if (world_ && !outOfWorld_) world_->setVelocities(*this, nullptr, &w);
}

void Rigidbody::setCenterOfMass(Vector3 local) {
    if (refused(*this, "centre of mass", local)) return;
    if (!autoCenterOfMass_ && local == centerOfMass_) return;  // the bike sets it every step
    autoCenterOfMass_ = false;
    centerOfMass_ = local;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    if (autoCenterOfMass_) return;
    autoCenterOfMass_ = true;
    if (world_) world_->bodyChanged(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return world_ ? world_->worldCenterOfMassOf(*this) : transform().TransformPoint(centerOfMass_);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    if (c == constraints_) return;
    constraints_ = c;
    if (world_) world_->bodyChanged(*this);
}

bool Rigidbody::freezeRotation() const {
    return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::setFreezeRotation(bool freeze) {
    auto rest = static_cast<RigidbodyConstraints>(static_cast<int>(constraints_) &
                                                  ~static_cast<int>(RigidbodyConstraints::FreezeRotation));
    setConstraints(freeze ? rest | RigidbodyConstraints::FreezeRotation : rest);
}

Vector3 Rigidbody::position() const { return world_ ? world_->positionOf(*this) : transform().position(); }
Quaternion Rigidbody::rotation() const { return world_ ? world_->rotationOf(*this) : transform().rotation(); }

void Rigidbody::MovePosition(Vector3 p) {
    if (refused(*this, "position", p)) return;
    if (world_) world_->moveBody(*this, p, rotation(), true);
    else transform().setPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!q.isFinite() || Quaternion::Dot(q, q) < 1e-12f) {
        Debug::LogError("Rigidbody on '" + gameObject().name + "': a rotation that is not finite was refused");
        return;
    }
    if (world_) world_->moveBody(*this, position(), q, true);
    else transform().setRotation(q);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (refused(*this, "force", force) || !world_ || outOfWorld_) return;
    world_->push(*this, force, nullptr, {}, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    if (refused(*this, "force", force)) return;
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (refused(*this, "force", force) || refused(*this, "force position", position) || !world_ || outOfWorld_) return;
    world_->push(*this, force, &position, {}, mode);
}

void Rigidbody::AddForces(std::span<const BodyForce> forces, ForceMode mode) {
    if (!world_ || outOfWorld_) return;
    // Refused entries are left out; the rest keep their order, so the sums come out as the single calls give.
    std::size_t kept = 0;
    for (const BodyForce& f : forces)
        if (!refused(*this, "force", f.force) && !(f.atPosition && refused(*this, "force position", f.position)))
            ++kept;
    if (kept == forces.size()) {
        world_->pushAll(*this, forces, mode);
        return;
    }
    for (const BodyForce& f : forces)
        if (f.force.isFinite() && (!f.atPosition || f.position.isFinite())) world_->pushAll(*this, {&f, 1}, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (refused(*this, "torque", torque) || !world_ || outOfWorld_) return;
    world_->push(*this, {}, nullptr, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    if (refused(*this, "torque", torque)) return;
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        refused(*this, "explosion centre", center) || !world_ || outOfWorld_)
        return;
    // Linear falloff from the centre to the radius, measured to the centre of mass; a lowered centre for
    // the direction throws bodies upwards.
    Vector3 com = worldCenterOfMass();
    float d = Vector3::Distance(com, center);
    if (radius > 0.0f && d >= radius) return;
    float scale = radius > 0.0f ? 1.0f - d / radius : 1.0f;
    Vector3 from = center - Vector3::up() * upwardsModifier;
    Vector3 dir = (com - from).normalized();
    if (dir == Vector3{}) dir = Vector3::up();
    world_->push(*this, dir * (force * scale), nullptr, {}, mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (!world_ || outOfWorld_) return velocity_;
    return world_->pointVelocityOf(*this, worldPoint);
}

bool Rigidbody::IsSleeping() const { return world_ && world_->sleepingOf(*this); }
void Rigidbody::Sleep() {
    if (world_) world_->setSleeping(*this, true);
}
void Rigidbody::WakeUp() {
    if (world_) world_->setSleeping(*this, false);
}

}  // namespace eng

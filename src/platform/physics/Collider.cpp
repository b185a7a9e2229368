// Collider base: registration with the scene's world while enabled and active, and the settings every shape
// shares. A change that Bullet must see rebuilds the collider's part of the world at once.
#include "platform/physics/Collider.hpp"


#include "platform/core/Scene.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace eng {

namespace {
// Creation serials order messages; only their order matters, so one counter for the process serves.
std::uint64_t nextSerial = 1;
}  // namespace

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Collider::Collider(Kind kind) : kind_(kind), serial_(nextSerial++) {}

// A collider freed without its disable notice (a scene torn down with no engine running) leaves quietly.
Collider::~Collider() {
    if (world_) world_->removeCollider(*this, false);
}

void Collider::OnEnable() { gameObject().scene().system<PhysicsWorld>().addCollider(*this); }

void Collider::OnDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setMeetsTriggers(bool meets) {
    if (meets == meetsTriggers_) return;
    meetsTriggers_ = meets;
    if (trigger_) shapeChanged();
}

void Collider::setFriction(float f) {
    if (!(f >= 0.0f) || f == friction_) return;
    friction_ = f;
    shapeChanged();
}

void Collider::setBounciness(float b) {
    if (!(b >= 0.0f) || b == bounciness_) return;
    bounciness_ = b;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return world_ ? body_ : GetComponentInParent<Rigidbody>(); }

Bounds Collider::bounds() const { return world_ ? world_->boundsOf(*this) : Bounds{}; }

}  // namespace eng

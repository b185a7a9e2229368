// Joint: registration with the world; the constraint itself is made before the next step, once both bodies
// are in the world, so a joint can be added before or after its bodies.
#include "platform/physics/Joint.hpp"

#include "platform/core/Scene.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace eng {

Joint::~Joint() {
    if (world_) world_->removeJoint(*this);
}

void Joint::OnEnable() { gameObject().scene().system<PhysicsWorld>().addJoint(*this); }

void Joint::OnDisable() {
    if (world_) world_->removeJoint(*this);
}

void Joint::settingsChanged() {
    if (world_) world_->jointChanged(*this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    connected_ = Handle<Rigidbody>(body);
    settingsChanged();
}

void Joint::setAnchor(Vector3 local) {
    if (!local.isFinite()) return;
    anchor_ = local;
    settingsChanged();
}

void Joint::setConnectedAnchor(Vector3 local) {
    if (!local.isFinite()) return;
    connectedAnchor_ = local;
    autoConnectedAnchor_ = false;
    settingsChanged();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConnectedAnchor_ = on;
    settingsChanged();
}

}  // namespace eng

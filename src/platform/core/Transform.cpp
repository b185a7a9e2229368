/*
 * Keeps each transform's local pose as the stored truth and derives the world pose from the parent
 * chain on demand. World setters convert their argument into the parent's space and go through the
 * local setters, which bump version_ and drop the cached world poses of the whole subtree.
 * Reparenting edits the parent and child links together, then restores the world pose if asked and
 * refreshes the object's active state.
 */
#include "platform/core/Transform.hpp"

#include <algorithm>

namespace eng {

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    ++version_;
    forgetWorld();
}
void Transform::setLocalRotation(Quaternion q) {
    // Normalized here so that products down the chain start from unit rotations.
    localRotation_ = q.normalized();
    ++version_;
    forgetWorld();
}
void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    ++version_;
    forgetWorld();
}

// Recurses up through parent_->world(), which leaves every ancestor's pose known too;
// forgetWorld() relies on that.
const Transform::World& Transform::workOutWorld() const {
    if (parent_) {
        const World& p = parent_->world();
        // With an unrotated parent at x = 10 and scale 2, local x = 1 lands at 10 + 2 * 1 = 12.
        world_.position = p.position + p.rotation * Vector3::Scale(p.scale, localPosition_);
        world_.rotation = p.rotation * localRotation_;
        world_.scale = Vector3::Scale(p.scale, localScale_);
    } else {
        world_ = {localPosition_, localRotation_, localScale_};
    }
    worldKnown_ = true;
    return world_;
}

void Transform::forgetWorld() {
    // An unknown pose has no known pose below it, so the walk can stop; repeated moves without a
    // read between them cost one check each.
    if (!worldKnown_) return;
    worldKnown_ = false;
    // A pose read since the last change was known; only losing a known pose can change what was read.
    ++worldStamp_;
    for (Transform* c : children_) c->forgetWorld();
}

void Transform::setPosition(Vector3 p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::setRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    const World& w = world();
    return w.position + w.rotation * Vector3::Scale(w.scale, p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 local = Quaternion::Inverse(rotation()) * (p - position());
    Vector3 s = lossyScale();
    // An axis scaled to 0 has no inverse; it yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const { return rotation() * Vector3::Scale(lossyScale(), v); }

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 local = Quaternion::Inverse(rotation()) * v;
    Vector3 s = lossyScale();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // The world pose must be read before the links change, since afterwards it would be worked out
    // from the new parent.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    bool wasActive = gameObject().activeInHierarchy();
    detachFromParent();
    parent_ = parent;
    // Needed when there was no old parent: detachFromParent() then returns early and the pose read
    // above is still cached.
    forgetWorld();
    if (parent_) parent_->children_.push_back(this);
    hierarchyChanged();
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 becomes local 3; under a parent scale of 0 it
        // stays 6.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    ++version_;
    bool parentActive = !parent_ || parent_->gameObject().activeInHierarchy();
    // Activity is passed down only when the move changes it, for example when an active object
    // goes under an inactive parent.
    if (wasActive != (parentActive && gameObject().activeSelf())) gameObject().refreshActive(parentActive);
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
    hierarchyChanged();
    forgetWorld();
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Takes one path part per turn, matching direct children only and skipping destroyed ones; the
// first match wins, with no backtracking. "a/b" looks for "a" here, then "b" under it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name == part && !c->gameObject().destroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and gives null.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::Translate(Vector3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else
        setRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Turns the offset from the point: half a turn about the y axis around x = 1 takes x = 3 to 1
    // - 2 = -1.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (d.sqrMagnitude() > 1e-12f) setRotation(Quaternion::LookRotation(d, worldUp));
}

}  // namespace eng

#pragma once
/// Position, rotation and scale of an object, local to its parent, with world-space views.
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/math/Quaternion.hpp"

namespace eng {

enum class Space { Self, World };

class Transform : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const { return world().position; }
    Quaternion rotation() const { return world().rotation; }
    /// World scale, ignoring skew from rotated parents.
    Vector3 lossyScale() const { return world().scale; }
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    /// World Euler angles in 0..360.
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) { setPosition(p); setRotation(q); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    /// Turns the object so its forward is `direction`.
    void setForward(Vector3 direction) { setRotation(Quaternion::LookRotation(direction)); }

    Transform* parent() const { return parent_; }
    /// Reparents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* root();
    /// Child (or "a/b" path below this) by name, active or not.
    Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    /// Direction with scale (a velocity in local units).
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta, Space space = Space::Self);
    /// Turns by Euler angles about the object's own axes or the world's.
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    /// Turns and moves about a world point and axis.
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

    /// Counts every change of this transform's local pose; physics uses it to notice teleports.
    unsigned version() const { return version_; }
    /// Changes whenever the world pose may have changed (this transform's or any parent's move), so a
    /// result worked out from the world pose can be kept while this reads the same.
    unsigned worldStamp() const { return worldStamp_; }
    /// Moves on whenever any transform anywhere gains or loses a child or any object's activeInHierarchy
    /// changes, so a list gathered by walking the hierarchy can be kept while this reads the same.
    static std::uint64_t hierarchyGeneration() { return hierarchyGeneration_; }

private:
    friend class GameObject;
    friend class Scene;
    void detachFromParent();
    static void hierarchyChanged() { ++hierarchyGeneration_; }
    static inline std::uint64_t hierarchyGeneration_ = 0;

    // The world pose, worked out from the parent's on first need and kept until this transform or one
    // above it changes (a known pose below an unknown one never exists, so forgetting stops where the
    // pose is unknown already). Worked out exactly as the chain of local poses gives it.
    struct World {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // Kept poses are read inline; only working one out is a call.
    const World& world() const { return worldKnown_ ? world_ : workOutWorld(); }
    const World& workOutWorld() const;
    void forgetWorld();
    mutable World world_;
    mutable bool worldKnown_ = false;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned version_ = 0;
    unsigned worldStamp_ = 0;
};

}  // namespace eng

#pragma once
/// Base of everything a scene owns (objects and components): a life token that weak handles watch, and
/// the engine-wide operations on objects (copies of templates, destroy, surviving scene loads).
#include <memory>
#include <vector>

#include "platform/math/Quaternion.hpp"

namespace eng {

class GameObject;
class Component;
class Transform;
struct Prefab;

class Object {
public:
    Object() : life_(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// Token that expires when this object is freed; `Handle` watches it.
    std::weak_ptr<const bool> lifeToken() const { return life_; }

    /// A copy of a template, built and created (awake, enabled) inside this call, in the active scene or under `parent`.
    static GameObject& Instantiate(const Prefab& prefab, Vector3 position = {},
                                   Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr);
    /// Destroys the object and its children at the end of the frame, or `delay` seconds of game time later.
    static void Destroy(GameObject* object, float delay = 0.0f);
    /// Destroys one component at the end of the frame.
    static void Destroy(Component* component);
    /// The first component of type T on an active object in the loaded scenes (creation order).
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    /// Moves a root object (with its children) out of the scene so it survives scene loads.
    static void DontDestroyOnLoad(GameObject& object);

private:
    std::shared_ptr<bool> life_;
};

}  // namespace eng

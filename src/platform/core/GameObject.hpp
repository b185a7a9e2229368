#pragma once
/// A scene object: name, tag, layer, activation, a transform, and the components it owns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace eng {

class Scene;

class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// Marked for destruction at the end of this frame.
    bool destroyed() const { return destroyed_; }

    /// Adds a component built from `args`; on an active object it is created (Awake, OnEnable) at once.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    /// The first component of type T on this object, whatever its state.
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    /// Depth first, this object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object, then its parents, whatever their state.
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Changes whenever a component is added to or removed from this object, and no two objects ever share a
    /// value: a lookup that found nothing need not be repeated while it stays the same.
    std::uint64_t componentsStamp() const { return componentsStamp_; }

    /// Full path of names from the root, "Canvas/Panel/Button".
    std::string path() const;

    /// The first active object of that name (or "a/b/c" path) in the loaded scenes.
    static GameObject* Find(std::string_view nameOrPath);
    /// The first active object with that tag in the loaded scenes.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class Object;
    friend class Engine;

    void attach(std::unique_ptr<Component> c);
    /// Recomputes activeInHierarchy for this subtree and sends the notices of whatever changed.
    void refreshActive(bool parentActive);
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    // Hierarchy steps kept out of line so this header needs no complete Transform.
    int childObjectCount() const;
    GameObject* childObject(int index) const;
    GameObject* parentObject() const;

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsStamp_;
    void componentsChanged();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    std::size_t objectIndex_ = 0;  // place in the scene's object list
};

}  // namespace eng

namespace eng {

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
            out.push_back(t);
            if (firstOnly) return;
        }
    for (int i = 0, n = childObjectCount(); i < n; ++i) {
        childObject(i)->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parentObject())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace eng

namespace eng {
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}
}  // namespace eng

// Every user of an object reaches its transform; it is complete from here on.
#include "platform/core/Transform.hpp"

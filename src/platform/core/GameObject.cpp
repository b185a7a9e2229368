/*
 * Builds scene objects, attaches components to them and carries activation down the transform
 * tree. While a scene is building, attaching and activating leave components unawoken and set a
 * flag on the scene instead. The static lookups walk the loaded scenes, persistent one first, and
 * skip destroyed and inactive objects.
 */
#include "platform/core/GameObject.hpp"

#include "platform/core/Engine.hpp"

namespace eng {

namespace {
// Shared by all objects and raised before use, so stamps start at 1 and differ between objects.
std::uint64_t gLastComponentsStamp = 0;
}

void GameObject::componentsChanged() { componentsStamp_ = ++gLastComponentsStamp; }

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {
    componentsChanged();
    // The transform bypasses attach(), so it is not registered with the scene, and it comes first
    // in the component list.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->transform_ = transform_;
    t->awoken_ = true;  // the transform has no moments of its own
    t->wants_ = 0;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(c));
    componentsChanged();
    Component::listenersChanged();
    scene_->registerComponent(raw);
    if (scene_->building())
        scene_->needsAwake_ = true;
    else if (activeInHierarchy_)
        raw->awake();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    // A root counts as having an active parent. Under an inactive parent only activeSelf_ changes,
    // since the combined state stays false.
    refreshActive(!p || p->gameObject().activeInHierarchy());
}

void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Children depend only on this result, so an unchanged value ends the walk for the whole
    // subtree.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Transform::hierarchyChanged();
    Component::listenersChanged();
    // Routines stop before the components are refreshed, and reactivation does not restart them
    // here.
    if (!now) Engine::current().stopRoutines(*this);
    // Index loop: a notice may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c == transform_) continue;
        if (!c->awoken_) {
            if (now && !scene_->building()) c->awake();
        } else {
            c->refreshEnabled();
        }
    }
    if (now && scene_->building()) scene_->needsAwake_ = true;
    // Iterates over a copy, because a notice may change the child list.
    for (Transform* child : std::vector<Transform*>(transform_->children()))
        child->gameObject().refreshActive(now);
}

int GameObject::childObjectCount() const { return transform_->childCount(); }
GameObject* GameObject::childObject(int i) const { return &transform_->GetChild(i)->gameObject(); }
GameObject* GameObject::parentObject() const {
    return transform_->parent() ? &transform_->parent()->gameObject() : nullptr;
}

std::string GameObject::path() const {
    std::string p = name;
    for (const GameObject* o = parentObject(); o; o = o->parentObject()) p.insert(0, o->name + '/');
    return p;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    // Tested before the leading slash goes: "/Door" is compared with full paths and finds only a
    // root, while "Door" matches at any depth.
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (nameOrPath.starts_with('/')) nameOrPath.remove_prefix(1);
    for (Scene* s : Engine::current().loadedScenes())
        for (auto& o : s->objects()) {
            if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
            if (isPath ? o->path() == nameOrPath : o->name == nameOrPath) return o.get();
        }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (Scene* s : Engine::current().loadedScenes())
        for (auto& o : s->objects())
            if (o && !o->destroyed() && o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

// Results follow scene order, then each scene's object list; empty when nothing matches.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::current().loadedScenes())
        for (auto& o : s->objects())
            if (o && !o->destroyed() && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

}  // namespace eng

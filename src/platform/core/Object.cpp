#include "platform/core/Object.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Prefab.hpp"

namespace eng {

GameObject& Object::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    Scene& scene = parent ? parent->gameObject().scene() : Engine::current().activeScene();
    // Between beginBuild and endBuild new components are only flagged, so Awake runs once the
    // position, rotation and everything prefab.build adds are in place.
    scene.beginBuild();
    GameObject& root = scene.CreateGameObject(prefab.name, parent);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    if (prefab.build) prefab.build(root);
    scene.endBuild();
    return root;
}

void Object::Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay > 0.0f) {
        Engine::current().destroyLater(*object, delay);
        return;
    }
    object->scene().markDestroyed(*object);
}

void Object::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    if (component == &component->transform()) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its object instead");
        return;
    }
    auto& list = component->gameObject().scene().pendingDestroyComponents_;
    // A second request for the same component is dropped, because destroyPending frees each entry
    // it finds.
    for (Component* c : list)
        if (c == component) return;
    list.push_back(component);
}

void Object::DontDestroyOnLoad(GameObject& object) {
    // An object already on its way out (a second copy of a keeper that removed itself) is destroyed where
    // it stands: moving it now would leave its scene's pending list pointing into another scene.
    if (object.destroyed()) return;
    if (object.transform().parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + object.name);
        return;
    }
    // An object already on its way out (a later copy of a keeper that removed itself) stays in its scene,
    // whose end-of-frame pass frees it: moving it would leave that pass holding an object it no longer owns.
    if (object.destroyed()) return;
    Engine& engine = Engine::current();
    Scene& from = object.scene();
    Scene& to = engine.persistentScene();
    if (&from == &to) return;
    from.unregisterObject(object);
    // Move ownership of the subtree, keeping creation order.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
    std::sort(subtree.begin(), subtree.end(),
              [](GameObject* a, GameObject* b) { return a->objectIndex_ < b->objectIndex_; });
    std::unique_ptr<GameObject> root;
    std::vector<std::unique_ptr<GameObject>> rest;
    for (GameObject* o : subtree) {
        auto owned = std::move(from.objects_[o->objectIndex_]);
        if (o == &object)
            root = std::move(owned);
        else
            rest.push_back(std::move(owned));
    }
    to.adopt(std::move(root), std::move(rest));
}

}  // namespace eng

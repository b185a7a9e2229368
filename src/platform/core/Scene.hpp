#pragma once
/// A loaded scene: owns its objects in creation order, runs the per-frame passes over their components,
/// and holds its engine services (physics world and the like).
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/SceneSystem.hpp"

namespace eng {

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    /// A new object (root, or under `parent`). While the scene is being built, its components are
    /// created only when the build finishes; afterwards at once.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    /// Root objects in creation order (live ones).
    std::vector<GameObject*> rootObjects() const;
    /// Every live object in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    /// The scene's service of type S, made on first use.
    template <class S> S& system() {
        for (auto& [type, s] : systems_)
            if (type == std::type_index(typeid(S))) return static_cast<S&>(*s);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        systems_.emplace_back(std::type_index(typeid(S)), std::move(owned));
        return ref;
    }
    template <class S> S* findSystem() const {
        for (auto& [type, s] : systems_)
            if (type == std::type_index(typeid(S))) return static_cast<S*>(s.get());
        return nullptr;
    }

    /// True between the start and the end of a build (scene load or template copy).
    bool building() const { return buildDepth_ > 0; }
    void beginBuild() { ++buildDepth_; }
    /// Ends a build; the outermost end creates (Awake, OnEnable) every new component of active objects.
    void endBuild();

    // Frame passes, called by the engine.
    void startPass();
    void fixedUpdatePass();
    void systemsFixedStep(float dt);
    void updatePass();
    void animationPass();
    void lateUpdatePass();
    /// Frees objects and components marked for destruction; runs their OnDisable/OnDestroy first.
    void destroyPending();
    /// Destroys everything (scene unload).
    void destroyAll();
    void sendApplicationQuit();

private:
    friend class GameObject;
    friend class Object;
    friend class Engine;
    friend class Component;

    void registerComponent(Component* c);
    void unregisterObject(GameObject& root);  // leaves null slots, compacted at the end of the frame
    void adopt(std::unique_ptr<GameObject> root, std::vector<std::unique_ptr<GameObject>> rest);
    void compact();
    /// Creates the components of active objects that were not created yet, in creation order.
    void awakeNew();
    void markDestroyed(GameObject& object);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // every component in creation order: the pass order
    // The components that still want each per-step moment (a default moment drops its component from the
    // list), so a pass touches only components that do something in it. A component that is off leaves
    // the lists when a pass meets it and comes back, in creation order, when it is switched on: a scene
    // holding many inactive objects (tracks, bikes and panels not in use) costs nothing per frame.
    std::vector<Component*> fixedList_, updateList_, lateList_;
    template <unsigned Bit, class Call> void runPass(std::vector<Component*>& list, Call call);
    void rebuildPassLists();
    /// Puts a component that was switched on back into the pass lists it wants and has left.
    void relist(Component& c);
    void relistIn(std::vector<Component*>& list, unsigned bit, Component& c);
    // The pass under way: its list, the place it has reached and where it stops, so a component relisted
    // meanwhile is reached in this pass exactly when it would have been had it never left.
    struct Cursor {
        std::vector<Component*>* list = nullptr;
        std::size_t at = 0, end = 0;
    };
    Cursor pass_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    int buildDepth_ = 0;
    bool needsCompact_ = false;
    bool needsAwake_ = false;
};

}  // namespace eng

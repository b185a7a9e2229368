#pragma once
/// The running app: the scene registry, the loaded scene and the objects that survive scene loads, game
/// time, scheduled calls and timed routines, and the frame loop. One engine is current at a time (the app
/// makes one; each test makes its own).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Prefab.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/core/Time.hpp"

namespace eng {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine in use; aborts with a clear message when there is none.
    static Engine& current();
    static Engine* currentOrNull();

    // Scenes --------------------------------------------------------------------------------------
    using SceneBuilder = std::function<void(Scene&)>;
    /// Adds a scene to the build list; its build index is its place in the list.
    void registerScene(std::string name, SceneBuilder build);
    int sceneCount() const { return static_cast<int>(registry_.size()); }
    /// Builds a scene now, replacing the loaded one (for the app's first scene and for tests).
    bool loadSceneNow(std::string_view name);
    /// Asks for a scene change at the end of this frame; false (and an error line) for an unknown name.
    bool requestScene(std::string_view name);
    bool requestScene(int buildIndex);
    /// The same, with a handle whose `isDone` turns true once the new scene is loaded.
    std::shared_ptr<AsyncOperation> requestSceneAsync(std::string_view name);
    Scene& activeScene();
    bool hasActiveScene() const { return static_cast<bool>(active_); }
    /// Objects marked to survive scene loads live here.
    Scene& persistentScene() { return *persistent_; }
    /// The loaded scenes, persistent one first (search order of the lookups).
    std::vector<Scene*> loadedScenes();

    // Frame loop ----------------------------------------------------------------------------------
    /// Runs one frame of `unscaledDt` seconds (fixed steps, frame passes, end of frame).
    void step(double unscaledDt);
    /// Runs frames of `dt` until `seconds` of unscaled time have passed.
    void run(double seconds, double dt = 1.0 / 60.0);
    /// Called at the start of every frame, before anything else (the services' main-thread executors).
    int addFrameStartHook(std::function<void()> hook);
    void removeFrameStartHook(int id);
    /// The render moment: called once per frame after `LateUpdate`, before the end of frame. Only the desktop
    /// front end sets it; it reads the scene and must not change it. Headless runs have none.
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // Time ----------------------------------------------------------------------------------------
    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0, levelLoadTime = 0;
        double frameStep = 0;  ///< game time this frame added to `time`, exactly (0 while paused)
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
        float fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
        std::uint64_t frameCount = 0, fixedTicks = 0;
        bool inFixedStep = false;
    };
    Clock& clock() { return clock_; }
    bool audioPaused = false;
    float audioVolume = 1.0f;

    Random& random() { return random_; }

    /// An engine-wide service of type T (input state, audio mixer), made on first use with `T(Engine&)`;
    /// it lives as long as the engine, across scene loads.
    template <class T> T& service() {
        for (auto& [type, s] : services_)
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(s.get());
        auto owned = std::make_shared<T>(*this);
        T& ref = *owned;
        services_.emplace_back(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }

    // Scheduled calls and routines (used by Component) ---------------------------------------------
    void scheduleCall(Component& owner, Component::Method method, float delay, float rate);
    void cancelCalls(const Component& owner, const Component::Method* method);
    bool hasCalls(const Component& owner, const Component::Method* method) const;
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(const Component& owner, RoutineId id);
    /// Stops every routine of `owner` (or of every component of `object`).
    void stopRoutines(const Component& owner);
    void stopRoutines(const GameObject& object);
    std::size_t routineCount() const;

    /// Destroys `object` once `delay` seconds of game time have passed.
    void destroyLater(GameObject& object, float delay);

    // App -----------------------------------------------------------------------------------------
    /// Sends the quitting notice to every component and marks the app as quitting.
    void quit();
    bool quitting() const { return quitting_; }

private:
    struct Call {
        Component* owner;
        std::weak_ptr<const bool> life;
        Component::Method method;
        double due;
        float rate;  // < 0: once
        std::uint64_t seq;
        bool cancelled = false;
    };
    struct RoutineEntry {
        Component* owner;
        std::weak_ptr<const bool> life;
        Routine::Handle handle;
        RoutineId id;
        bool cancelled = false;
        bool running = false;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };

    template <class Match> void stopRoutinesWhere(Match match);
    void runCalls();
    void runRoutines();
    void endOfFrame();
    void switchScene();
    int findScene(std::string_view name) const;
    template <class F> void eachScene(F&& f);

    Clock clock_;
    Random random_;
    std::vector<SceneEntry> registry_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    int pendingScene_ = -1;
    std::shared_ptr<AsyncOperation> pendingOp_;
    std::vector<Call> calls_;
    double nextCallDue_ = 0;  // no call is due before this game time (a frame before it skips the calls)
    std::vector<RoutineEntry> routines_;
    std::uint64_t callSeq_ = 0;
    RoutineId routineSeq_ = 0;
    std::vector<std::pair<Handle<GameObject>, double>> delayedDestroys_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    std::vector<std::pair<int, std::function<void()>>> frameHooks_;
    int hookSeq_ = 0;
    std::function<void()> renderHook_;
    bool quitting_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace eng

namespace eng {

namespace detail {
/// Whether a component of this dynamic type is a T, remembered per type: a scene holds thousands of
/// components, and a cast that misses walks the class tree each time. A slot taken by another type just
/// asks the cast again.
template <class T> bool isA(Component& c) {
    struct Slot {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    thread_local Slot slots[64];
    const std::type_info* type = &typeid(c);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
    if (slot.type != type) slot = {type, dynamic_cast<T*>(&c) != nullptr};
    return slot.is;
}
}  // namespace detail

template <class T> std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* s : Engine::current().loadedScenes())
        for (auto& o : s->objects()) {
            if (!o || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components())
                if (detail::isA<T>(*c)) out.push_back(dynamic_cast<T*>(c.get()));
        }
    return out;
}

template <class T> T* Object::FindObjectOfType(bool includeInactive) {
    for (Scene* s : Engine::current().loadedScenes())
        for (auto& o : s->objects()) {
            if (!o || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
    return nullptr;
}

}  // namespace eng

#pragma once
/// Base of every behaviour on a scene object. The engine calls its moments (Awake, OnEnable, Start,
/// FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy, physics messages) in the order docs/frame-order.md
/// gives; a component overrides the ones it needs.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"

namespace eng {

class Collider;
struct Collision;
class Scene;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    /// The object's transform (an object keeps the one it was made with for its whole life).
    Transform& transform() const { return *transform_; }
    /// The object's name and tag.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// The component's own switch; a disabled component gets no Start or per-frame steps.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// Marked for destruction at the end of this frame: lookups on its object no longer find it.
    bool destroyed() const { return destroyed_; }
    /// False once its OnTriggerStay turned out to be the default one, which does nothing: the physics then
    /// stops calling it every step for every trigger it stays in.
    bool hearsTriggerStay() const { return wants_ & kWantsTriggerStay; }
    /// Moves on whenever a component is added, switched on or off, or destroyed, or an object becomes active
    /// or inactive: the only ways a collider can gain a component that hears trigger stays, or move to
    /// another body. An answer about who hears them worked out under the same number still holds.
    static std::uint64_t listenersGeneration() { return listenersGeneration_; }
    /// Says that this component's per-step moments (FixedUpdate, Update, LateUpdate) change only how the
    /// scene looks (a bird circling, a marker pulsing, skid-mark strips): in runs nobody watches
    /// (Application::unwatched) the engine stops calling them. Its other moments still come.
    void onlyLooks();

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Engine moments. The defaults of the per-step ones tell the engine to stop calling them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { wants_ &= ~kWantsFixed; }
    virtual void Update() { wants_ &= ~kWantsUpdate; }
    virtual void LateUpdate() { wants_ &= ~kWantsLate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    /// Inverse-kinematics pass of the animation step, per animator layer.
    virtual void OnAnimatorIK(int layer) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) { wants_ &= ~kWantsTriggerStay; }
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnJointBreak(float breakForce) {}

    /// Runs `method` once, `delay` seconds of game time from now.
    template <class T> void Invoke(void (T::*method)(), float delay) { schedule(toMethod(method), delay, -1.0f); }
    /// Runs `method` after `delay`, then every `rate` seconds of game time.
    template <class T> void InvokeRepeating(void (T::*method)(), float delay, float rate) {
        schedule(toMethod(method), delay, rate);
    }
    /// Cancels every scheduled call of this component.
    void CancelInvoke();
    template <class T> void CancelInvoke(void (T::*method)()) { cancel(toMethod(method)); }
    bool IsInvoking() const;
    template <class T> bool IsInvoking(void (T::*method)()) const { return invoking(toMethod(method)); }

    /// Starts a timed routine owned by this component; it runs at once up to its first wait.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    using Method = void (Component::*)();

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class Object;

    static constexpr unsigned kWantsFixed = 1, kWantsUpdate = 2, kWantsLate = 4, kWantsTriggerStay = 8;
    static constexpr unsigned kPassBits = kWantsFixed | kWantsUpdate | kWantsLate;

    template <class T> static Method toMethod(void (T::*m)()) {
        static_assert(std::is_base_of_v<Component, T>, "scheduled calls run the component's own methods");
        return static_cast<Method>(m);
    }
    void schedule(Method method, float delay, float rate);
    /// Creates the component (Awake) and sends OnEnable when it is on.
    void awake();
    /// Sends OnEnable/OnDisable when the effective state (enabled, created, object active) changed.
    void refreshEnabled();
    void cancel(Method method);
    bool invoking(Method method) const;
    static void listenersChanged() { ++listenersGeneration_; }

    static inline std::uint64_t listenersGeneration_ = 0;

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's, kept at hand: asked for on every step of almost everything
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;   // marked for destruction at the end of the frame
    bool isOnNotified_ = false;  // last OnEnable/OnDisable sent was OnEnable
    bool pendingStart_ = false;
    std::size_t passIndex_ = 0;  // place in the scene's pass list
    unsigned wants_ = kPassBits | kWantsTriggerStay;
    unsigned listed_ = 0;  // the scene's pass lists that hold it, by the same bits
};

}  // namespace eng

// The templates above that reach the object are defined at the end of GameObject.hpp.
#include "platform/core/GameObject.hpp"

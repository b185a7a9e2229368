#include "platform/core/Component.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"

namespace eng {

Component::~Component() = default;

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refreshEnabled();
}

// A pass drops a component whose wants no longer hold its step, and a component switched on again is
// listed anew only for the steps it wants: cleared here, the steps never come back.
void Component::onlyLooks() {
    if (Application::unwatched) wants_ &= ~kPassBits;
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy() && !destroyed_; }

void Component::awake() {
    if (awoken_) return;
    // Set before Awake runs, so a nested call returns at once and a setEnabled inside Awake
    // already takes effect.
    awoken_ = true;
    Awake();
    refreshEnabled();
}

void Component::refreshEnabled() {
    bool on = enabled_ && awoken_ && !destroyed_ && gameObject_->activeInHierarchy();
    if (on == isOnNotified_) return;
    // Stored before the callbacks: if OnEnable calls setEnabled(false), the nested refresh sees a
    // change from true to false and sends OnDisable.
    isOnNotified_ = on;
    listenersChanged();  // a body switched on or off hands its colliders to another
    if (on) {
        gameObject_->scene().relist(*this);
        // Switching off and on again while Start is still pending doesn't queue it twice.
        if (!started_ && !pendingStart_) {
            pendingStart_ = true;
            gameObject_->scene().pendingStart_.push_back(this);
        }
        OnEnable();
    } else {
        OnDisable();
    }
}

void Component::schedule(Method method, float delay, float rate) {
    Engine::current().scheduleCall(*this, method, delay, rate);
}
void Component::cancel(Method method) { Engine::current().cancelCalls(*this, &method); }
bool Component::invoking(Method method) const { return Engine::current().hasCalls(*this, &method); }
void Component::CancelInvoke() { Engine::current().cancelCalls(*this, nullptr); }
bool Component::IsInvoking() const { return Engine::current().hasCalls(*this, nullptr); }

RoutineId Component::StartCoroutine(Routine routine) { return Engine::current().startRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { Engine::current().stopRoutine(*this, id); }
void Component::StopAllCoroutines() { Engine::current().stopRoutines(*this); }

}  // namespace eng

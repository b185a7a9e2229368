/*
 * Turns the mouse and touch state polled at each frame start into presses, moves and releases on
 * widgets. The constructor hooks `readInput`, which calls `pointerDown`, `pointerMove` and
 * `pointerUp`; tests or scripts may call these directly. They share `presses_`, the list of
 * pointers now down, looked up by id. What a press hit is settled when it goes down and kept until
 * release, so later moves reach the same slider wherever the pointer goes.
 */
#include "platform/ui/EventSystem.hpp"

#include <algorithm>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/InputState.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/UiLayout.hpp"

namespace eng {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    // The input snapshot of the frame is taken first, so a press is seen in the frame it happened.
    engine.service<InputState>();
    hook_ = engine.addFrameStartHook([this] { readInput(); });
}

// The hook's lambda holds `this`, so it must be gone before the object is.
EventSystem::~EventSystem() { engine_.removeFrameStartHook(hook_); }

EventSystem& EventSystem::get() { return Engine::current().service<EventSystem>(); }

// The result points into `presses_`, so adding or erasing a press can invalidate it.
EventSystem::Press* EventSystem::find(int id) {
    for (Press& p : presses_)
        if (p.id == id) return &p;
    return nullptr;
}

bool EventSystem::held(int id) const {
    return std::any_of(presses_.begin(), presses_.end(), [id](const Press& p) { return p.id == id; });
}

bool EventSystem::pressing(const GameObject& object) const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [&](const Press& p) { return !p.covered && p.target.get() == &object; });
}

void EventSystem::addCover(std::string name, Cover cover) {
    // Dropping the old entry first keeps names unique and puts a replaced cover last, where it is
    // asked first.
    removeCover(name);
    covers_.emplace_back(std::move(name), std::move(cover));
}

void EventSystem::removeCover(const std::string& name) {
    std::erase_if(covers_, [&](const auto& c) { return c.first == name; });
}

GameObject* EventSystem::pointerDown(int id, Vector2 point) {
    if (find(id)) pointerUp(id, point);  // a lost release: finish the old press first
    Press p;
    p.id = id;
    p.at = point;
    for (auto it = covers_.rbegin(); it != covers_.rend(); ++it)
        if (it->second(point, true)) {
            p.covered = true;
            // Covered presses are stored too, so that their release goes to the covers and not to
            // a widget.
            presses_.push_back(p);
            return nullptr;
        }
    UiLayout::Hit hit = engine_.service<UiLayout>().hitTest(point);
    p.target = hit.target;
    p.button = hit.button;
    p.slider = hit.slider;
    p.pointer = hit.pointer;
    presses_.push_back(p);
    Press& kept = presses_.back();
    if (PointerEvents* pe = kept.pointer.get()) pe->Down();
    if (kept.slider) slide(kept, point);
    return hit.target;
}

void EventSystem::pointerMove(int id, Vector2 point) {
    Press* p = find(id);
    if (!p) return;
    p->at = point;
    if (!p->covered && p->slider) slide(*p, point);
}

Button* EventSystem::pointerUp(int id, Vector2 point) {
    Press* found = find(id);
    if (!found) return nullptr;
    // A copy, as the entry is erased before any notice runs: bound operations then find this
    // pointer already up.
    Press p = *found;
    std::erase_if(presses_, [id](const Press& q) { return q.id == id; });
    if (p.covered) {
        for (auto it = covers_.rbegin(); it != covers_.rend(); ++it)
            if (it->second(point, false)) break;
        return nullptr;
    }
    if (PointerEvents* pe = p.pointer.get()) pe->Up();
    Button* b = p.button.get();
    if (!b) return nullptr;
    // A click: the finger lifts over the same button it went down on, and it is still there to press.
    UiLayout::Hit now = engine_.service<UiLayout>().hitTest(point);
    // Lifting over another button, or over none, presses nothing; `Press` itself also refuses a
    // button that is no longer interactable.
    if (now.button != b || !b->Press()) return nullptr;
    return b;
}

// Only the horizontal position counts: on a rect at x 100, 200 wide, a point at x 150 gives t =
// 0.25, so limits 0 and 10 set 2.5. Points beyond either edge clamp to a limit.
void EventSystem::slide(Press& p, Vector2 point) {
    Slider* s = p.slider.get();
    const UiLayout::Widget* w = p.target ? engine_.service<UiLayout>().find(*p.target) : nullptr;
    if (!s || !w || w->rect.width <= 0) return;
    float t = Mathf::Clamp01((point.x - w->rect.x) / w->rect.width);
    s->setValue(s->minValue + (s->maxValue - s->minValue) * t);
}

void EventSystem::readInput() {
    if (!engine_.hasActiveScene()) return;
    // The input's pointer counts from the bottom-left corner, as the engine's input does; widgets from the top.
    auto toScreen = [](Vector2 p) { return Vector2{p.x, static_cast<float>(Screen::height) - p.y}; };
    Vector3 m = Input::mousePosition();
    Vector2 mouse = toScreen({m.x, m.y});
    bool down = Input::GetMouseButton(0);
    if (down && !mouseWasDown_) pointerDown(kMouse, mouse);
    else if (down) pointerMove(kMouse, mouse);
    else if (mouseWasDown_) pointerUp(kMouse, mouse);
    mouseWasDown_ = down;

    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        Touch t = Input::GetTouch(i);
        Vector2 at = toScreen(t.position);
        switch (t.phase) {
            case TouchPhase::Began:
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // The held state decides, not the phase: a touch first seen as Moved still begins
                // a press, and a repeated Began only moves it.
                if (!held(t.fingerId)) {
                    pointerDown(t.fingerId, at);
                    if (Press* p = find(t.fingerId)) p->fromInput = true;
                } else {
                    pointerMove(t.fingerId, at);
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: pointerUp(t.fingerId, at); break;
        }
    }
    // A finger that vanished from the list without an end lifts too.
    std::vector<int> gone;
    for (const Press& p : presses_) {
        if (p.id == kMouse || !p.fromInput) continue;
        bool still = false;
        for (int i = 0, n = Input::touchCount(); i < n; ++i) still = still || Input::GetTouch(i).fingerId == p.id;
        if (!still) gone.push_back(p.id);
    }
    // Released after the loop, since `pointerUp` erases from `presses_`; the last known point
    // serves as the place of release.
    for (int id : gone) pointerUp(id, find(id)->at);
}

}  // namespace eng

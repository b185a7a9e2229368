/*
 * Drives widgets by name or path for scripted runs. Name-based calls go through find() and then
 * act on the component found there, while pressAt() and hitAt() start from a screen point and
 * leave the choice of target to the event system or the layout. Nothing is kept between calls, so
 * each one searches the loaded scenes afresh.
 */
#include "platform/ui/UiDriver.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/UiLayout.hpp"

namespace eng {

GameObject* UiDriver::find(std::string_view pathOrName) {
    bool isPath = pathOrName.find('/') != std::string_view::npos;
    GameObject* inactive = nullptr;
    for (Scene* s : Engine::current().loadedScenes())
        for (auto& o : s->objects()) {
            if (!o || o->destroyed()) continue;
            // A path may be given from any level down, but only whole segments match:
            // "Panel/Resume" finds "Canvas/Panel/Resume" and not "Canvas/OldPanel/Resume".
            bool match = isPath ? o->path() == pathOrName || o->path().ends_with("/" + std::string(pathOrName))
                                : o->name == pathOrName;
            if (!match) continue;
            if (o->activeInHierarchy()) return o.get();
            // The first hidden match is only a fallback, as a shown one may still follow, even in
            // a later scene.
            if (!inactive) inactive = o.get();
        }
    return inactive;
}

bool UiDriver::press(std::string_view pathOrName) {
    GameObject* o = find(pathOrName);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) {
        Debug::LogWarning("UI: no button '" + std::string(pathOrName) + "'");
        return false;
    }
    if (!b->Press()) {
        Debug::LogWarning("UI: button '" + std::string(pathOrName) + "' can't be pressed now");
        return false;
    }
    return true;
}

// Goes straight to the component without a hit test, so a widget lying in front does not stop it;
// pressAt() does respect what is on top.
bool UiDriver::pointerDown(std::string_view pathOrName) {
    GameObject* o = find(pathOrName);
    PointerEvents* p = o ? o->GetComponent<PointerEvents>() : nullptr;
    return p && p->Down();
}

bool UiDriver::pointerUp(std::string_view pathOrName) {
    GameObject* o = find(pathOrName);
    PointerEvents* p = o ? o->GetComponent<PointerEvents>() : nullptr;
    return p && p->Up();
}

// True means the slider was enabled and interactable and got the value, not that it now holds
// exactly that number.
bool UiDriver::setSlider(std::string_view pathOrName, float value) {
    GameObject* o = find(pathOrName);
    Slider* s = o ? o->GetComponent<Slider>() : nullptr;
    if (!s || !s->interactable || !s->isActiveAndEnabled()) return false;
    s->setValue(value);
    return true;
}

bool UiDriver::isShown(std::string_view pathOrName) {
    GameObject* o = find(pathOrName);
    // find() gives a hidden object only when no shown one matches, so this check covers all
    // namesakes.
    return o && o->activeInHierarchy();
}

bool UiDriver::exists(std::string_view pathOrName) { return find(pathOrName) != nullptr; }

std::string UiDriver::text(std::string_view pathOrName) {
    GameObject* o = find(pathOrName);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : std::string();
}

std::string UiDriver::pressAt(Vector2 point) {
    // An id of its own, so a scripted tap never ends a finger the player is holding.
    constexpr int kTap = 1 << 20;
    EventSystem& events = EventSystem::get();
    GameObject* took = events.pointerDown(kTap, point);
    // The path is copied before the release, so the answer does not depend on the object outliving
    // whatever pointerUp() sets off.
    std::string path = took ? took->path() : std::string();
    events.pointerUp(kTap, point);
    return path;
}

std::string UiDriver::hitAt(Vector2 point) {
    UiLayout::Hit hit = UiLayout::get().hitTest(point);
    return hit.target ? hit.target->path() : std::string();
}

Rect UiDriver::rectOf(std::string_view pathOrName) {
    GameObject* o = find(pathOrName);
    const UiLayout::Widget* w = o ? UiLayout::get().find(*o) : nullptr;
    // An active object that carries no widget has no layout entry and also gives the empty rect.
    return w ? w->rect : Rect{};
}

// Looks only at each button's own state: one covered by a panel is listed too.
std::vector<std::string> UiDriver::pressable() {
    std::vector<std::string> out;
    for (Scene* s : Engine::current().loadedScenes())
        for (auto& o : s->objects())
            if (o && !o->destroyed() && o->activeInHierarchy())
                if (auto* b = o->GetComponent<Button>(); b && b->interactable && b->enabled()) out.push_back(o->path());
    return out;
}

}  // namespace eng

#include "platform/ui/UiLayout.hpp"

// Rebuilding walks each root canvas depth first, placing every rect transform inside its parent's frame
// (RectTransform::placeIn), and lists the objects that carry a widget. Staleness is decided without walking
// the scenes: the engine's generation counters catch every structural change, and the rect transforms seen
// in the last walk are compared field by field for edits made by game code (a bar's scale, a moved label).

#include <algorithm>
#include <cmath>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RawImage.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"

namespace eng {

namespace {

template <class T> T* shown(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

float turnOf(const Transform& t) {
    // The needle-style turn about the screen axis; a UI object is never tipped out of the screen plane.
    float z = t.localEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

}  // namespace

const char* UiLayout::Widget::kind() const {
    if (button) return "Button";
    if (slider) return "Slider";
    if (pointer) return "PointerEvents";
    if (text) return "Text";
    if (rawImage) return "RawImage";
    return "Image";
}

bool UiLayout::Widget::interactable() const {
    return (button && button->interactable) || (slider && slider->interactable) || pointer;
}

UiLayout::UiLayout(Engine& engine) : engine_(engine) {}

UiLayout& UiLayout::get() { return Engine::current().service<UiLayout>(); }

const std::vector<UiLayout::Widget>& UiLayout::widgets() { return widgets(Screen::width, Screen::height); }

const std::vector<UiLayout::Widget>& UiLayout::widgets(int w, int h) {
    if (int why = stale(w, h)) rebuild(w, h, why == 2);
    return widgets_;
}

int UiLayout::stale(int w, int h) const {
    if (hierarchyGen_ != Transform::hierarchyGeneration() || listenersGen_ != Component::listenersGeneration())
        return 2;
    if (w != width_ || h != height_) return 1;
    for (const Watched& k : watched_) {
        const RectTransform& r = *k.rect;
        Vector3 s = r.transform().localScale();
        if (r.anchorMin != k.anchorMin || r.anchorMax != k.anchorMax || r.pivot != k.pivot ||
            r.anchoredPosition != k.anchoredPosition || r.sizeDelta != k.sizeDelta || s.x != k.scale.x ||
            s.y != k.scale.y || turnOf(r.transform()) != k.rotation)
            return 1;
    }
    return 0;
}

void UiLayout::rebuild(int w, int h, bool rescan) {
    ++rebuilds_;
    width_ = w;
    height_ = h;
    hierarchyGen_ = Transform::hierarchyGeneration();
    listenersGen_ = Component::listenersGeneration();
    widgets_.clear();
    watched_.clear();

    groups_.clear();
    auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (rescan) {
        roots_.clear();
        for (Scene* s : engine_.loadedScenes())
            for (auto& o : s->objects())
                if (o && !o->destroyed() && !o->transform().parent() && o->activeInHierarchy())
                    if (Canvas* c = shown<Canvas>(*o)) roots_.push_back(c);
    }
    for (Canvas* c : roots_)
        groups_.push_back({c, RectTransform::CanvasFrame(c->scaleFactorFor(fw, fh), fw, fh), 0.0f, {}});
    // Nested canvases found on the way join the list as groups of their own.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        Group g = std::move(groups_[i]);
        visit(g.canvas->gameObject(), g.parent, g, g.rotation, !g.canvas->transform().parent());
        groups_[i] = std::move(g);
    }
    // Same sorting order: the one found first is drawn first.
    std::stable_sort(groups_.begin(), groups_.end(),
                     [](const Group& a, const Group& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
    for (Group& g : groups_) widgets_.insert(widgets_.end(), g.widgets.begin(), g.widgets.end());
    groups_.clear();
}

void UiLayout::visit(GameObject& o, const RectTransform::Frame& parent, Group& group, float rotation, bool root) {
    if (!o.activeInHierarchy()) return;
    if (!root && &o != &group.canvas->gameObject())
        if (Canvas* nested = shown<Canvas>(o)) {
            groups_.push_back({nested, parent, rotation, {}});
            return;
        }
    RectTransform::Frame frame = parent;
    if (auto* rt = o.GetComponent<RectTransform>(); rt && !root) {
        frame = rt->placeIn(parent);
        Vector3 s = o.transform().localScale();
        float turn = turnOf(o.transform());
        watched_.push_back({rt, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta,
                            {s.x, s.y}, turn});
        rotation += turn;
    }
    Widget wdg;
    wdg.object = &o;
    wdg.text = shown<Text>(o);
    wdg.image = shown<Image>(o);
    wdg.rawImage = shown<RawImage>(o);
    wdg.button = shown<Button>(o);
    wdg.slider = shown<Slider>(o);
    wdg.pointer = shown<PointerEvents>(o);
    if (wdg.text || wdg.image || wdg.rawImage || wdg.button || wdg.slider || wdg.pointer) {
        wdg.rect = frame.screenRect(static_cast<float>(height_));
        wdg.scale = std::fabs(frame.scale.y);
        wdg.rotation = rotation;
        wdg.pivotPoint = {frame.origin.x, static_cast<float>(height_) - frame.origin.y};
        wdg.canvas = group.canvas;
        group.widgets.push_back(wdg);
    }
    Transform& t = o.transform();
    for (int i = 0, n = t.childCount(); i < n; ++i) visit(t.GetChild(i)->gameObject(), frame, group, rotation, false);
}

const UiLayout::Widget* UiLayout::find(const GameObject& object) {
    for (const Widget& w : widgets())
        if (w.object == &object) return &w;
    return nullptr;
}

UiLayout::Hit UiLayout::hitTest(Vector2 p) {
    const auto& list = widgets();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const Widget& w = *it;
        bool target = (w.image && w.image->raycastTarget) || (w.rawImage && w.rawImage->raycastTarget) ||
                      (w.text && w.text->raycastTarget) || w.button || w.slider || w.pointer;
        if (!target || !w.rect.Contains(p)) continue;
        // The press belongs to the nearest widget that handles it, this one or one it sits on (a label on
        // a button); a picture that belongs to nothing (a panel's card) swallows it.
        for (GameObject* o = w.object; o;) {
            auto* button = shown<Button>(*o);
            auto* slider = shown<Slider>(*o);
            auto* pointer = shown<PointerEvents>(*o);
            if (button || slider || pointer) {
                Hit hit{o, button && button->interactable ? button : nullptr,
                        slider && slider->interactable ? slider : nullptr, pointer, w.rect, false};
                if (const Widget* h = o == w.object ? &w : find(*o)) hit.rect = h->rect;
                if (!hit.button && !hit.slider && !hit.pointer) break;  // shown but not interactable
                return hit;
            }
            if (o == &w.canvas->gameObject()) break;
            Transform* up = o->transform().parent();
            o = up ? &up->gameObject() : nullptr;
        }
        Hit blocked;
        blocked.rect = w.rect;
        blocked.blocked = true;
        return blocked;
    }
    return {};
}

}  // namespace eng

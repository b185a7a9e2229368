#pragma once
/// The screen UI of the loaded scenes as the player sees it: every shown widget with its screen rect, in
/// draw order (canvases by sorting order, lowest first; inside a canvas, hierarchy order, a parent before
/// its children), and what a press at a screen point lands on. A canvas nested in another is laid out in
/// its parent's rect but drawn (and hit) in its own sorting order, as a part that must stay on top.
///
/// The list is kept between frames and worked out again only when something it depends on changed: the
/// screen size, the hierarchy or an object's activation (`Transform::hierarchyGeneration`), a component
/// added, switched or removed (`Component::listenersGeneration`), or any rect transform's fields or scale.
/// Checking costs one comparison per rect transform; nothing is allocated when nothing changed.
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/RectTransform.hpp"

namespace eng {

class Button;
class Canvas;
class Engine;
class GameObject;
class Image;
class PointerEvents;
class RawImage;
class Slider;
class Text;

class UiLayout {
public:
    struct Widget {
        GameObject* object = nullptr;
        Rect rect;             ///< screen pixels, origin top-left, y down
        float scale = 1.0f;    ///< screen pixels per reference unit (canvas scale times the object's scale)
        float rotation = 0.0f; ///< degrees about the screen axis, anticlockwise (a tachometer needle)
        Vector2 pivotPoint;    ///< the pivot on the screen, what a rotation turns about
        Text* text = nullptr;
        Image* image = nullptr;
        RawImage* rawImage = nullptr;
        Button* button = nullptr;
        Slider* slider = nullptr;
        PointerEvents* pointer = nullptr;
        const Canvas* canvas = nullptr;
        /// The main kind, for dumps: "Button", "Slider", "PointerEvents", "Text", "RawImage" or "Image".
        const char* kind() const;
        /// Pressable now: a shown, enabled and interactable button, slider or pointer widget.
        bool interactable() const;
    };
    /// Where a press landed: the widget that takes it, or nothing (empty screen, or a panel in front).
    struct Hit {
        GameObject* target = nullptr;
        Button* button = nullptr;
        Slider* slider = nullptr;
        PointerEvents* pointer = nullptr;
        Rect rect;
        bool blocked = false;  ///< something that takes no press lies on top there
    };

    explicit UiLayout(Engine& engine);

    /// The layout on the current screen (Screen::width × Screen::height), brought up to date.
    const std::vector<Widget>& widgets();
    /// The same on a screen of that size.
    const std::vector<Widget>& widgets(int screenWidth, int screenHeight);
    /// The topmost widget that takes presses at `point` (screen pixels, top-left origin) on the current screen.
    Hit hitTest(Vector2 point);
    /// Times the whole list was worked out so far (it should not move while nothing changes).
    std::uint64_t rebuilds() const { return rebuilds_; }
    /// The entry of an object, when it is a shown widget.
    const Widget* find(const GameObject& object);

    /// The layout service of the current engine.
    static UiLayout& get();

private:
    struct Watched {
        RectTransform* rect;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, scale;
        float rotation;
    };
    /// 0: up to date; 1: only rect transforms were edited (the canvases found last time still hold);
    /// 2: the make-up changed (the canvases are looked for again).
    int stale(int w, int h) const;
    void rebuild(int w, int h, bool rescan);
    struct Group {
        Canvas* canvas;
        RectTransform::Frame parent;
        float rotation;
        std::vector<Widget> widgets;
    };
    void visit(GameObject& o, const RectTransform::Frame& parent, Group& group, float rotation, bool root);

    Engine& engine_;
    std::vector<Widget> widgets_;
    std::vector<Watched> watched_;
    std::vector<Group> groups_;
    std::vector<Canvas*> roots_;
    std::uint64_t hierarchyGen_ = ~0ull, listenersGen_ = ~0ull;
    int width_ = -1, height_ = -1;
    std::uint64_t rebuilds_ = 0;
};

}  // namespace eng

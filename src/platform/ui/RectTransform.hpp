#pragma once
/// Where a UI object stands inside its parent's rectangle, as common engines lay out screen UI:
/// - `anchorMin`/`anchorMax` pick a box in the parent's rect (0..1 of its width and height, (0, 0) the
///   bottom-left corner); equal anchors pin a point, different ones stretch with the parent;
/// - `sizeDelta` is the size beyond that anchor box (the whole size when the anchors meet);
/// - `pivot` (0..1 of this rect) is the point that `anchoredPosition` places, measured from the anchor box's
///   point under the pivot; the object's scale also scales about it.
/// Layout units are the canvas's reference units, y up. The screen rects this gives are in screen pixels with
/// the origin at the top-left corner and y down, as a pointer, a screenshot and the window count them.
#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/ui/Rect.hpp"

namespace eng {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    /// How a rect's own coordinates (origin at its pivot, y up) map to the screen (origin bottom-left, y up,
    /// pixels): screen = origin + scale × local. `rect` is the rect in its own coordinates.
    struct Frame {
        Vector2 origin;
        Vector2 scale{1.0f, 1.0f};
        Rect rect;
        /// The rect on a screen `screenHeight` pixels tall, origin top-left, y down.
        Rect screenRect(float screenHeight) const;
    };

    /// The rect in its own coordinates (origin at the pivot), in reference units, on the current screen.
    Rect rect() const;
    /// The frame of this rect placed inside its parent's frame.
    Frame placeIn(const Frame& parent) const;
    /// Screen rect in pixels (origin top-left, y down) on a screen of that size / on the current screen.
    Rect screenRect(float screenWidth, float screenHeight) const;
    Rect screenRect() const;

    /// Lower-left and upper-right corners relative to the anchor box's corners (the common stretch edits).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void setOffsetMin(Vector2 v);
    void setOffsetMax(Vector2 v);
    /// Anchors at the parent's corners and no offsets: fills the parent.
    void Stretch();
    /// Pins the rect at one anchor point of the parent, pivot at the same point: the usual corner or edge widget.
    void Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size);

    /// The frame of any UI object on a screen of that size: a root canvas covers the screen, an object with a
    /// rect transform is placed in its parent's, anything else passes its parent's frame on.
    static Frame FrameOf(const GameObject& object, float screenWidth, float screenHeight);
    /// The whole-screen frame of a root canvas.
    static Frame CanvasFrame(float scaleFactor, float screenWidth, float screenHeight);
};

}  // namespace eng

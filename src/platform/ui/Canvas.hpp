#pragma once
/// The root of a screen UI: its reference resolution is scaled to the screen by matching the width and the
/// height in the proportion `matchWidthOrHeight` (0 = width only, 1 = height only), so one layout keeps its
/// proportions on a wide window and on a phone. Canvases draw in `sortingOrder` (higher on top).
#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class Canvas : public Component {
public:
    Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    /// A scene with a canvas hears the pointer: the event system starts with the first canvas.
    void Awake() override;
    /// Screen pixels per reference unit on a screen of that size.
    float scaleFactorFor(float screenWidth, float screenHeight) const;
    /// The same for the current screen (Screen::width × Screen::height).
    float scaleFactor() const;
    /// Whether this is the outermost canvas of its hierarchy (a nested canvas is laid out by its parent).
    bool isRootCanvas() const;
};

}  // namespace eng

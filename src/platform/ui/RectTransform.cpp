/*
 * Works out where a UI object lies by composing frames from the root canvas down. `FrameOf` climbs
 * the parents by recursion, `placeIn` applies each rect transform's anchors, size, pivot and scale
 * on the way back, and `Frame::screenRect` turns the result into top-left pixels. Nothing is
 * cached, so each query sees the current fields and walks the hierarchy again.
 */
#include "platform/ui/RectTransform.hpp"

#include <algorithm>

#include "platform/core/Application.hpp"
#include "platform/ui/Canvas.hpp"

namespace eng {

Rect RectTransform::Frame::screenRect(float screenHeight) const {
    float x0 = origin.x + scale.x * rect.x, x1 = origin.x + scale.x * rect.xMax();
    float y0 = origin.y + scale.y * rect.y, y1 = origin.y + scale.y * rect.yMax();
    if (x1 < x0) std::swap(x0, x1);  // a mirrored rect still covers the same pixels
    if (y1 < y0) std::swap(y0, y1);
    // The upper edge becomes the rect's y: on a screen 720 pixels tall, edges at 20 and 70 give y
    // 650 and height 50.
    return {x0, screenHeight - y1, x1 - x0, y1 - y0};
}

Rect RectTransform::rect() const {
    return FrameOf(gameObject(), static_cast<float>(Screen::width), static_cast<float>(Screen::height)).rect;
}

RectTransform::Frame RectTransform::placeIn(const Frame& parent) const {
    const Rect& p = parent.rect;
    float ax0 = p.x + p.width * anchorMin.x, ax1 = p.x + p.width * anchorMax.x;
    float ay0 = p.y + p.height * anchorMin.y, ay1 = p.y + p.height * anchorMax.y;
    // A rect squeezed below nothing by its offsets has no area rather than a negative one.
    float w = std::max(0.0f, ax1 - ax0 + sizeDelta.x), h = std::max(0.0f, ay1 - ay0 + sizeDelta.y);
    Vector2 at{ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x, ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y};
    Vector3 s = transform().localScale();
    Frame f;
    // The pivot point is scaled by the parent alone; the object's own scale enters only `f.scale`,
    // so the rect grows about its pivot. With a parent origin of 0 and scale 2, a pivot at 640
    // lands on pixel 1280.
    f.origin = {parent.origin.x + parent.scale.x * at.x, parent.origin.y + parent.scale.y * at.y};
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    f.rect = {-pivot.x * w, -pivot.y * h, w, h};
    return f;
}

RectTransform::Frame RectTransform::CanvasFrame(float scaleFactor, float screenWidth, float screenHeight) {
    Frame f;
    f.scale = {scaleFactor, scaleFactor};
    f.rect = {0.0f, 0.0f, screenWidth / scaleFactor, screenHeight / scaleFactor};
    return f;
}

RectTransform::Frame RectTransform::FrameOf(const GameObject& object, float screenWidth, float screenHeight) {
    auto* canvas = object.GetComponent<Canvas>();
    // A nested canvas falls through and is placed like any other object.
    if (canvas && canvas->isRootCanvas())
        return CanvasFrame(canvas->scaleFactorFor(screenWidth, screenHeight), screenWidth, screenHeight);
    Transform* parent = object.transform().parent();
    Frame outer = parent ? FrameOf(parent->gameObject(), screenWidth, screenHeight)
                         : CanvasFrame(1.0f, screenWidth, screenHeight);
    auto* rt = object.GetComponent<RectTransform>();
    return rt ? rt->placeIn(outer) : outer;
}

Rect RectTransform::screenRect(float screenWidth, float screenHeight) const {
    return FrameOf(gameObject(), screenWidth, screenHeight).screenRect(screenHeight);
}

Rect RectTransform::screenRect() const {
    return screenRect(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1.0f - pivot.x), anchoredPosition.y + sizeDelta.y * (1.0f - pivot.y)};
}

// Moves the lower-left corner while `offsetMax` stays put: with pivot 0.5, position 0 and size
// 100, changing -50 to -30 gives size 80 and position 10, so the far edge remains at 50.
void RectTransform::setOffsetMin(Vector2 v) {
    Vector2 off = v - offsetMin();
    sizeDelta = sizeDelta - off;
    anchoredPosition = anchoredPosition + Vector2{off.x * (1.0f - pivot.x), off.y * (1.0f - pivot.y)};
}

void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    sizeDelta = sizeDelta + off;
    anchoredPosition = anchoredPosition + Vector2{off.x * pivot.x, off.y * pivot.y};
}

// The pivot is left alone: with zero offsets it does not change the area filled, only the point
// that scaling holds still.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

}  // namespace eng

#include "platform/render/PointerSpace.hpp"

namespace eng {

namespace {

// A window with no size yet (minimised) maps one to one rather than dividing by zero.
float ratio(int drawable, int window) {
    return window > 0 && drawable > 0 ? static_cast<float>(drawable) / static_cast<float>(window) : 1.0f;
}

}  // namespace

Vector3 PointerSpace::toPixels(float x, float y) const {
    const float sx = ratio(drawableWidth, windowWidth), sy = ratio(drawableHeight, windowHeight);
    return {x * sx, static_cast<float>(drawableHeight) - y * sy, 0};
}

Vector2 PointerSpace::toPixelDelta(float dx, float dy) const {
    return {dx * ratio(drawableWidth, windowWidth), -dy * ratio(drawableHeight, windowHeight)};
}

Vector2 PointerSpace::fingerToPixels(float nx, float ny) const {
    const float w = static_cast<float>(drawableWidth), h = static_cast<float>(drawableHeight);
    return {nx * w, h - ny * h};
}

}  // namespace eng

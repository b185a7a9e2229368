/*
 * Turns sliders that live in the world into flat screen bars. The candidates come from all() and
 * the camera from viewer(); place() then sends each slider's holder position through project(),
 * drops what cannot be seen and sorts the rest for drawing. No state is kept here, so positions
 * are worked out anew on each call.
 */
#include "platform/ui/WorldBars.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Slider.hpp"

namespace eng {

std::optional<Vector3> WorldBars::project(const Camera& camera, Vector3 world, int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    const Transform& eye = camera.transform();
    // Into the camera's frame: +Z ahead, +X right, +Y up.
    Vector3 local = Quaternion::Inverse(eye.rotation()) * (world - eye.position());
    // The floor of 0.05 keeps the perspective division by local.z away from zero, even if the
    // camera's near plane is set to 0.
    const float nearPlane = std::max(0.05f, camera.nearClipPlane);
    if (local.z <= nearPlane || local.z > camera.farClipPlane) return std::nullopt;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    float nx = 0, ny = 0;  // -1..1 across the screen
    if (camera.orthographic) {
        nx = local.x / (camera.orthographicSize * aspect);
        ny = local.y / camera.orthographicSize;
    } else {
        // The field of view is the full vertical angle in degrees; dividing by 360 rather than 180
        // also halves it, so 60 gives tan(30°), about 0.577.
        const float tanY = std::tan(camera.fieldOfView * 3.14159265f / 360.0f);
        nx = local.x / (local.z * tanY * aspect);
        ny = local.y / (local.z * tanY);
    }
    // Y is flipped because pixels count downwards: on a 720-high screen ny = 0.5 lands at 180.
    // Points off the sides are still returned, and z carries the distance ahead.
    return Vector3{(nx * 0.5f + 0.5f) * static_cast<float>(w), (0.5f - ny * 0.5f) * static_cast<float>(h), local.z};
}

const Camera* WorldBars::viewer() {
    const Camera* best = nullptr;
    // On equal depth the camera found first stays.
    for (const Camera* c : Object::FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

std::vector<Slider*> WorldBars::all() {
    std::vector<Slider*> out;
    Engine* engine = Engine::currentOrNull();
    if (!engine || !engine->hasActiveScene()) return out;
    for (Slider* s : Object::FindObjectsOfType<Slider>(true))
        if (!s->GetComponentInParent<Canvas>()) out.push_back(s);  // a screen widget is laid out elsewhere
    return out;
}

std::vector<WorldBars::Bar> WorldBars::place(const std::vector<const Slider*>& sliders, const Camera& camera, int w,
                                             int h) {
    std::vector<Bar> out;
    // Must come before the logarithms below, which need positive sizes.
    if (w <= 0 || h <= 0) return out;
    // The UI's own scale, so a bar keeps its size next to the HUD on any screen.
    const float scale = std::exp2(0.5f * (std::log2(static_cast<float>(w) / 1280.0f) +
                                          std::log2(static_cast<float>(h) / 720.0f)));
    for (const Slider* s : sliders) {
        if (!s || !s->isActiveAndEnabled()) continue;
        const Transform* holder = s->transform().parent() ? s->transform().parent() : &s->transform();
        std::optional<Vector3> at = project(camera, holder->position(), w, h);
        if (!at) continue;
        const float span = s->maxValue - s->minValue;
        Bar b;
        b.slider = s;
        // An empty or reversed range shows as an empty bar instead of dividing by zero; 50 in
        // 0..200 gives 0.25.
        b.fill = span > 0 ? std::clamp((s->value() - s->minValue) / span, 0.0f, 1.0f) : 0.0f;
        b.depth = at->z;
        // At 2560x1440 the scale is 2, so the bar is 180x24 pixels.
        const float bw = kWidth * scale, bh = kHeight * scale;
        b.rect = {at->x - bw * 0.5f, at->y - bh, bw, bh};  // standing on the point
        // A bar partly over the edge is kept; only one wholly outside is dropped.
        if (!Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}.Overlaps(b.rect)) continue;
        out.push_back(b);
    }
    std::stable_sort(out.begin(), out.end(), [](const Bar& a, const Bar& b) { return a.depth > b.depth; });
    return out;
}

}  // namespace eng

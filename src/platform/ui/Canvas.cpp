#include "platform/ui/Canvas.hpp"

#include <cmath>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/ui/EventSystem.hpp"

namespace eng {

void Canvas::Awake() { Engine::current().service<EventSystem>(); }

float Canvas::scaleFactorFor(float screenWidth, float screenHeight) const {
    if (!(screenWidth > 0) || !(screenHeight > 0) || !(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return 1.0f;
    // Matching in log space: half and half on a screen twice as wide as the reference and as tall gives 2,
    // and a wide screen and a tall one of the same area scale alike.
    float w = std::log2(screenWidth / referenceResolution.x);
    float h = std::log2(screenHeight / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(w + (h - w) * m);
}

float Canvas::scaleFactor() const {
    return scaleFactorFor(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace eng

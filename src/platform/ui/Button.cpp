#include "platform/ui/Button.hpp"

namespace eng {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // A bound operation may change the list (or load a scene); run a copy.
    for (auto& f : std::vector(onClick)) f();
    return true;
}

}  // namespace eng

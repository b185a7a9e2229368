/*
 * Sets the held flag before running copies of the bound operations, which may change the lists.
 */
#include "platform/ui/PointerEvents.hpp"

namespace eng {

bool PointerEvents::Down() {
    if (!isActiveAndEnabled()) return false;
    pressed = true;
    for (auto& f : std::vector(onPointerDown)) f();
    return true;
}

bool PointerEvents::Up() {
    // A press begun before the widget was hidden still gets its release.
    if (!isActiveAndEnabled() && !pressed) return false;
    pressed = false;
    for (auto& f : std::vector(onPointerUp)) f();
    return true;
}

}  // namespace eng

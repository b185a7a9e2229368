#pragma once
/// Press and release notices of a widget (held on-screen pedals, a slider being dragged).
#include <functional>
#include <vector>

#include "platform/core/Component.hpp"

namespace eng {

class PointerEvents : public Component {
public:
    std::vector<std::function<void()>> onPointerDown;
    std::vector<std::function<void()>> onPointerUp;
    bool pressed = false;

    /// Presses or releases as a finger would; false when the widget is hidden.
    bool Down();
    bool Up();
};

}  // namespace eng

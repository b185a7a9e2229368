#pragma once
/// A button: when pressed while interactable and shown, it runs the operations the scene bound to it.
#include <functional>
#include <vector>

#include "platform/core/Component.hpp"

namespace eng {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    /// Presses it as a finger would; false when it is hidden, disabled or not interactable.
    bool Press();
};

}  // namespace eng

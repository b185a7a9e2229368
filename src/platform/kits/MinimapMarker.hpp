#pragma once
/// Marks its object on the minimap; the minimap draws every visible marker at its object's place.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace eng {

class MinimapMarker : public Component {
public:
    /// Resource path of the icon and its tint.
    std::string icon;
    Color color = Color::white();

    void Hide() { hidden_ = true; }
    void Show() { hidden_ = false; }
    bool hidden() const { return hidden_; }
    /// Drawn on the minimap: not hidden, enabled and its object active.
    bool visible() const { return !hidden_ && isActiveAndEnabled(); }

private:
    bool hidden_ = false;
};

}  // namespace eng

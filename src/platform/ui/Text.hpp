#pragma once
/// A text widget: what it says, in which colour, size and alignment inside its rect. Text longer than its
/// rect wraps at word breaks (when `wrap`) and whatever still does not fit is cut, never drawn outside.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class Text : public Component {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 24;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    /// A dark edge round the letters, so white text reads on snow as well as on mud.
    bool shadow = true;
    Color shadowColor{0, 0, 0, 0.8f};
    /// Labels let a press through to the button or panel they sit on.
    bool raycastTarget = false;
};

}  // namespace eng

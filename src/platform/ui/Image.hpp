#pragma once
/// A picture widget: a sprite (a PNG in data/resources/ui/ or one of the shapes the renderer draws itself)
/// tinted by `color`, optionally filled in part (bars and dials use `fillAmount`).
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace eng {

class Image : public Component {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;
    Color color = Color::white();
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    /// Corner rounding of plain shapes, in reference units.
    float cornerRadius = 0.0f;
    /// Whether a press on it stops here (goes to the widget it belongs to, or nowhere).
    bool raycastTarget = true;
};

}  // namespace eng

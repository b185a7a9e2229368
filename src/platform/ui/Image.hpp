#pragma once
/// A picture widget, optionally filled in part (bars and dials use `fillAmount`).
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace eng {

class Image : public Component {
public:
    std::string sprite;
    Color color = Color::white();
    float fillAmount = 1.0f;
};

}  // namespace eng

#pragma once
/// A text widget: what it says and in which colour.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace eng {

class Text : public Component {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 24;
};

}  // namespace eng

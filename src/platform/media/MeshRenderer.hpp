#pragma once
#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

#include <string>

namespace eng {

/// Draws the object's mesh (the switch is the component's enabled flag).
class MeshRenderer : public Component {
public:
    std::string material;
    Color color = Color::white();
};

}  // namespace eng

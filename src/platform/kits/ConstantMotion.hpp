#pragma once
/// Moves and turns its object at a fixed rate every frame while enabled.
#include "platform/core/Component.hpp"

namespace eng {

class ConstantMotion : public Component {
public:
    /// Units per second, along the object's own axes or the world's.
    Vector3 translation;
    Space translationSpace = Space::Self;
    /// Euler degrees per second, about the object's own axes or the world's.
    Vector3 rotation;
    Space rotationSpace = Space::Self;

    void Update() override;
};

}  // namespace eng

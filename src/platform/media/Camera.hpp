#pragma once
/// A view into the scene: its object's transform is the eye. The desktop renderer draws from the enabled
/// camera with the highest depth; headless runs keep it as state.
#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    Color backgroundColor = Color::black();
    bool orthographic = false;
    float orthographicSize = 5.0f;
};

}  // namespace eng

#pragma once
/// A free camera: the arrow keys move it over the ground, the scroll wheel brings it up and forward, a drag
/// turns it.
#include "platform/core/Component.hpp"

class CameraMovement : public eng::Component {
public:
    float speed = 2.0f;
    float zoomSpeed = 2.0f;
    float minY = -45.0f;
    float maxY = 45.0f;
    float sensX = 100.0f;
    float sensY = 100.0f;
    float rotationY = 0.0f;
    float rotationX = 0.0f;

    void Update() override;
};

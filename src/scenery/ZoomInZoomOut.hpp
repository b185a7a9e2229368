#pragma once
/// Pinch zoom: two fingers coming together widen the camera's field of view, moving apart narrow it;
/// it always stays within 45 to 70 degrees.
#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class Camera;
}

class ZoomInZoomOut : public eng::Component {
public:
    eng::Camera* mainCamera = nullptr;
    float touchesPrevPosDifference = 0.0f;
    float touchesCurPosDifference = 0.0f;
    float zoomModifier = 0.0f;
    eng::Vector2 firstTouchPrevPos, secondTouchPrevPos;
    float zoomModifierSpeed = 0.1f;

    void Start() override;
    void Update() override;
};

#pragma once
/// A camera that circles its target under drag input, keeps turning after a flick and slows down.
#include "platform/core/Component.hpp"

namespace eng {
class Transform;
}

class OrbitCam : public eng::Component {
public:
    eng::Transform* target = nullptr;
    float distance = 5.0f;
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float smoothTime = 2.0f;
    float rotationYAxis = 0.0f;
    float rotationXAxis = 0.0f;
    float velocityX = 0.0f;  ///< degrees per frame
    float velocityY = 0.0f;

    void Start() override;
    void LateUpdate() override;
    /// Wraps a pitch once into -360..360 and clamps it (shared by the designer cameras).
    static float ClampAngle(float angle, float min, float max);
};

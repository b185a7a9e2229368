#pragma once
/// A smooth follow camera: trails its target from behind and above, the heading and height easing after
/// the target's.
#include "platform/core/Component.hpp"

namespace eng {
class Transform;
}

class CameraFollow : public eng::Component {
public:
    eng::Transform* target = nullptr;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;

    void LateUpdate() override;
};

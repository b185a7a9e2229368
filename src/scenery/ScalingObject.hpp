#pragma once
/// Pulses in size: starts at `startSize` times its own size and steps down and up by one between
/// `minSize` and `maxSize` times it.
#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

class ScalingObject : public eng::Component {
public:
    float startSize = 3.0f;
    float minSize = 1.0f;
    float maxSize = 6.0f;
    float speed = 2.0f;
    eng::Vector3 targetScale;
    eng::Vector3 baseScale;
    float currScale = 0.0f;

    void Start() override;
    void Update() override;

private:
    void scaleDown();
    void scaleUp();
};

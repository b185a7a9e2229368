#pragma once
/// Drifts along the world's depth axis at `timeToReachTarget` units per second.
#include "platform/core/Component.hpp"

class ObjectMove : public eng::Component {
public:
    float timeToReachTarget = 0.05f;
    void Update() override;
};

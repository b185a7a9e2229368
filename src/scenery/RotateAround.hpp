#pragma once
/// Circles the vertical line through its target's starting place, facing it, 20 × `speedMod` degrees a second.
#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

class RotateAround : public eng::Component {
public:
    eng::GameObject* target = nullptr;
    float speedMod = 10.0f;
    eng::Vector3 point;

    void Start() override;
    void Update() override;
};

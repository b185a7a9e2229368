#pragma once
/// Holds an object at its starting local rotation, or at the nearest offset its limits allow.
#include "platform/core/Component.hpp"
#include "platform/math/Quaternion.hpp"

class SmoothMouseLook : public eng::Component {
public:
    enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    eng::Quaternion originalRotation = eng::Quaternion::identity();

    void Start() override;
    void Update() override;
};

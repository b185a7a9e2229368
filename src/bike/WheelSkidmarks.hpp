#pragma once
/// Lays a skid-mark strip under its wheel collider while the tyre slides sideways.
#include "platform/core/Component.hpp"

namespace eng {
class GameObject;
class WheelCollider;
struct WheelHit;
}  // namespace eng

class Skidmarks;

class WheelSkidmarks : public eng::Component {
public:
    eng::GameObject* skidCaller = nullptr;    ///< object of the nearest parent body
    float startSlipValue = 0.4f;              ///< sideways slip, radians, above which a mark is laid
    Skidmarks* skidmarks = nullptr;           ///< the scene's marks
    int lastSkidmark = -1;                    ///< section the next one continues, or -1
    eng::WheelCollider* wheel_col = nullptr;  ///< the wheel collider on this object

    /// One step of the strip: extends it from the wheel's contact while the tyre slides, ends it otherwise
    /// (also when `hit` is null: the wheel is in the air).
    void markGround(const eng::WheelHit* hit, float dt);

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
};

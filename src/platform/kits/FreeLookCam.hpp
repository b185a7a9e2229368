#pragma once
/// The free-look orbit camera rig of the showrooms: the camera circles its target at a set distance and
/// height, looking at it. A drag (mouse button 0 held, or one finger) turns it; let go and the turn runs on
/// and dies away; after a while without a touch it turns slowly by itself, like a turntable.
#include "platform/core/Component.hpp"

namespace eng {

class FreeLookCam : public Component {
public:
    Transform* target = nullptr;  ///< what the camera circles and looks at
    float distance = 4.5f;        ///< from the target's look point, in units
    float height = 0.9f;          ///< look point above the target's origin
    float yaw = 200;              ///< degrees about the vertical axis (0 = the camera behind the target)
    float pitch = 12;             ///< degrees above the horizon
    float minPitch = -5, maxPitch = 60;
    float dragSpeed = 0.3f;       ///< degrees per pixel dragged
    float momentumDamping = 4;    ///< how fast a released turn dies away, per second
    float idleDelay = 2.5f;       ///< seconds without a drag before the idle turn starts
    float idleTurnSpeed = 12;     ///< degrees per second of the idle turn

    /// Follows `t` from now on (nothing when null); the camera is placed at once.
    void SetTarget(Transform* t);

    void LateUpdate() override;

    float yawSpeed() const { return yawSpeed_; }

private:
    void place();
    bool dragging(Vector2& delta);

    float yawSpeed_ = 0, pitchSpeed_ = 0;  // degrees per second
    float sinceDrag_ = 0;
    Vector3 lastPointer_;
    bool wasDown_ = false;
};

}  // namespace eng

/*
 * Keeps a camera at a fixed distance from its target. Dragging feeds two angular velocities, these
 * add up to yaw and pitch, and the rotation made from them gives both the camera's place and its
 * facing. `Start` takes the first angles from the object's own rotation.
 */
#include "scenery/OrbitCam.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/physics/Rigidbody.hpp"

using namespace eng;

namespace {
/// The primary pointer: the left mouse button or a first finger.
bool pointerHeld() { return Input::GetMouseButton(0) || Input::touchCount() > 0; }
}  // namespace

float OrbitCam::ClampAngle(float angle, float min, float max) {
    // Wraps once only: -370 becomes -10, but -800 becomes -440 and then ends at `min`.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

void OrbitCam::Start() {
    Vector3 angles = transform().eulerAngles();
    rotationYAxis = angles.y;
    rotationXAxis = angles.x;
    if (auto* body = GetComponent<Rigidbody>()) body->setFreezeRotation(true);
}

void OrbitCam::LateUpdate() {
    if (!target) return;
    // Read through the input layer that on-screen controls and scripts also feed.
    if (pointerHeld()) {
        velocityX += xSpeed * Input::GetAxis("Mouse X") * 0.02f;
        velocityY += ySpeed * Input::GetAxis("Mouse Y") * 0.02f;
    }
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
    Quaternion rotation = Quaternion::Euler(rotationXAxis, rotationYAxis, 0);
    // Turning (0, 0, -distance) by the rotation puts the camera behind its own view direction, so
    // it looks straight at the target.
    transform().SetPositionAndRotation(rotation * Vector3(0, 0, -distance) + target->position(), rotation);
    // The velocity fades after use: at 0.02 s a frame and `smoothTime` 2, each frame takes off 4
    // percent.
    velocityX = Mathf::Lerp(velocityX, 0, Time::deltaTime() * smoothTime);
    velocityY = Mathf::Lerp(velocityY, 0, Time::deltaTime() * smoothTime);
}

/*
 * Rebuilds the local rotation each frame from the one saved in `Start` and two clamped offsets.
 * Nothing adds up from frame to frame, and a local rotation set elsewhere is overwritten at the
 * next update.
 */
#include "scenery/SmoothMouseLook.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "scenery/OrbitCam.hpp"

using namespace eng;

void SmoothMouseLook::Start() {
    if (auto* body = GetComponent<Rigidbody>()) body->setFreezeRotation(true);
    originalRotation = transform().localRotation();
}

void SmoothMouseLook::Update() {
    // No input is read: the offsets move only when the limits leave out 0.
    Quaternion yaw = Quaternion::identity(), pitch = Quaternion::identity();
    if (axes != RotationAxes::MouseY) {
        // With limits 10 to 90, an offset of 0 becomes 10 and stays there.
        rotationX = OrbitCam::ClampAngle(rotationX, minimumX, maximumX);
        yaw = Quaternion::AngleAxis(rotationX, Vector3::up());
    }
    if (axes == RotationAxes::MouseXAndY) {
        rotationY = OrbitCam::ClampAngle(rotationY, minimumY, maximumY);
        // A turn about -x equals the opposite turn about +x, so this and the branch below tilt the
        // same way for the same `rotationY`.
        pitch = Quaternion::AngleAxis(rotationY, {-1, 0, 0});
    } else if (axes == RotationAxes::MouseY) {
        rotationY = OrbitCam::ClampAngle(rotationY, minimumY, maximumY);
        pitch = Quaternion::AngleAxis(-rotationY, {1, 0, 0});
    }
    // Pitch acts in the frame already turned by yaw; swapping the two would add roll.
    transform().setLocalRotation(originalRotation * yaw * pitch);
}

/*
 * Moves the camera along world axes from the scroll wheel and arrow keys, then turns it while the
 * left button or a touch is held.
 */
#include "scenery/CameraMovement.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Mathf.hpp"

using namespace eng;

void CameraMovement::Update() {
    Transform& t = transform();
    const float s = Input::GetAxis("Mouse ScrollWheel");
    // Not scaled by frame time: an axis value of 0.1 at zoomSpeed 2 moves 0.2 up and 0.2 along Z.
    t.Translate({0, s * zoomSpeed, s * zoomSpeed}, Space::World);
    const float step = speed * Time::deltaTime();
    if (Input::GetKey(KeyCode::RightArrow)) t.Translate({step, 0, 0}, Space::World);
    if (Input::GetKey(KeyCode::LeftArrow)) t.Translate({-step, 0, 0}, Space::World);
    if (Input::GetKey(KeyCode::UpArrow)) t.Translate({0, 0, step}, Space::World);
    if (Input::GetKey(KeyCode::DownArrow)) t.Translate({0, 0, -step}, Space::World);
    if (Input::GetMouseButton(0) || Input::touchCount() > 0) {
        rotationX += Input::GetAxis("Mouse X") * sensX * Time::deltaTime();
        rotationY += Input::GetAxis("Mouse Y") * sensY * Time::deltaTime();
        // Clamping the kept angle, not one read back from the transform, lets the limits be
        // negative.
        rotationY = Mathf::Clamp(rotationY, minY, maxY);
        t.setLocalEulerAngles({-rotationY, rotationX, 0});
    }
}

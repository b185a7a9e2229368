/*
 * Compares the gap between two fingers now with the gap one movement ago, found by taking each
 * touch's delta off its position, and changes the camera's field of view to match. The limits are
 * applied each frame, touched or not. Without a camera on the same object nothing happens.
 */
#include "scenery/ZoomInZoomOut.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/Camera.hpp"

using namespace eng;

namespace {
constexpr float kNarrowest = 45.0f, kWidest = 70.0f;
}

void ZoomInZoomOut::Start() { mainCamera = GetComponent<Camera>(); }

void ZoomInZoomOut::Update() {
    if (!mainCamera) return;
    if (Input::touchCount() == 2) {
        Touch first = Input::GetTouch(0), second = Input::GetTouch(1);
        firstTouchPrevPos = first.position - first.deltaPosition;
        secondTouchPrevPos = second.position - second.deltaPosition;
        touchesPrevPosDifference = (firstTouchPrevPos - secondTouchPrevPos).magnitude();
        touchesCurPosDifference = (first.position - second.position).magnitude();
        // This is only the amount; the comparisons below give the direction. Fingers moving 10
        // units each in opposite directions differ by 20, which at 0.1 makes 2 degrees. An
        // unchanged gap leaves the view as it is.
        zoomModifier = (first.deltaPosition - second.deltaPosition).magnitude() * zoomModifierSpeed;
        if (touchesPrevPosDifference > touchesCurPosDifference) mainCamera->fieldOfView += zoomModifier;
        if (touchesPrevPosDifference < touchesCurPosDifference) mainCamera->fieldOfView -= zoomModifier;
    }
    mainCamera->fieldOfView = Mathf::Clamp(mainCamera->fieldOfView, kNarrowest, kWidest);
}

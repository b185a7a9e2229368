/*
 * Tilts the fork while the shared `GameConstants::entryCheck` is false: pressing clears the flag,
 * `liftMove` copies the slider into `liftValue`, and releasing sets the flag again.
 */
#include "scenery/ForkLifterController.hpp"

#include "platform/core/Transform.hpp"
#include "platform/ui/Slider.hpp"
#include "state/GameConstants.hpp"

void ForkLifterController::liftMove() {
    if (forkSlider) liftValue = forkSlider->value();
}

void ForkLifterController::pointerDown() { GameConstants::entryCheck = false; }

void ForkLifterController::pointerUp() {
    if (forkSlider) forkSlider->setValue(0.0f);
    GameConstants::entryCheck = true;
}

void ForkLifterController::Update() {
    if (GameConstants::entryCheck || liftValue == 0.0f) return;  // a turn by nothing leaves the fork alone
    // `liftValue` is in degrees per frame: 0.5 at 60 frames a second gives 30 degrees a second.
    transform().Rotate({liftValue, 0, 0}, eng::Space::Self);
}

/*
 * Chooses once, in Start, so a later change of activeCharacter is not followed.
 */
#include "menus/SelectVehicle.hpp"

#include "menus/MenuSteps.hpp"
#include "state/GameConstants.hpp"

void SelectVehicle::Start() {
    bool large = GameConstants::activeCharacter == 1;
    menus::show(largeCar, large);
    menus::show(smallCar, !large);
}

/*
 * Browsing changes only the local currentCar; Update redraws the models and name from it each
 * frame, and toLevelSelection commits it to GameConstants::activeCharacter. Going to the main menu
 * drops the choice.
 */
#include "menus/VehicleSelection.hpp"

#include "menus/MenuSteps.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/ui/Text.hpp"
#include "state/GameConstants.hpp"

void VehicleSelection::Start() { currentCar = GameConstants::activeCharacter; }

void VehicleSelection::Update() {
    eng::Debug::Log("currentCar: " + std::to_string(currentCar));
    // Start may bring in a number above 2; models and name then stay as they are.
    if (currentCar != 1 && currentCar != 2) return;
    bool large = currentCar == 1;
    menus::show(largeCar, large);
    menus::show(smallCar, !large);
    if (carName) carName->text = large ? "Luxury Saloon" : "HunchBack Coupe";
}

// A number above 2 also lands on 1, so one press brings a start at 7 into range.
void VehicleSelection::nextCar() { currentCar = currentCar + 1 > 2 ? 1 : currentCar + 1; }

void VehicleSelection::prevCar() { currentCar = currentCar - 1 == 0 ? 1 : currentCar - 1; }

void VehicleSelection::toLevelSelection() {
    GameConstants::activeCharacter = currentCar;
    menus::click(btnSound);
    eng::SceneManager::LoadScene("LevelSelection");
}

void VehicleSelection::toMainMenu() {
    menus::click(btnSound);
    eng::SceneManager::LoadScene("MainMenu");
}

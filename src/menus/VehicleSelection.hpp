#pragma once
/// The two-vehicle chooser: "Luxury Saloon" (1) and "HunchBack Coupe" (2). Next wraps from 2 to 1; previous
/// stops at 1. Leaving for level selection makes the vehicle on show the active one.
#include "platform/core/Component.hpp"

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

class VehicleSelection : public eng::Component {
public:
    eng::AudioSource* btnSound = nullptr;
    eng::GameObject* smallCar = nullptr;
    eng::GameObject* largeCar = nullptr;
    eng::Text* carName = nullptr;
    int currentCar = 0;

    void Start() override;
    void Update() override;

    void nextCar();
    void prevCar();
    void toLevelSelection();
    void toMainMenu();
};

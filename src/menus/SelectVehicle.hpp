#pragma once
/// Shows the large vehicle model while bike 1 is active, the small one otherwise.
#include "platform/core/Component.hpp"

class SelectVehicle : public eng::Component {
public:
    eng::GameObject* largeCar = nullptr;
    eng::GameObject* smallCar = nullptr;

    void Start() override;
};

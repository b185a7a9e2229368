#pragma once
/// The ten bikes, "bike01" … "bike10": nodes Frame, Fork, WheelFront and WheelBack placed where
/// data/bikes.json puts the body, the handlebar and the axles, so the scene hangs each node on the object
/// that moves it (the fork steers, the wheels spin). Each bike has its own frame, tank, colours and wheels.
#include <vector>

#include "platform/render/Model.hpp"
#include "scenes/BikeLayout.hpp"

class BikeModels {
public:
    static std::vector<eng::Model> make(const BikeLayout& layout, float wheelRadius);
};

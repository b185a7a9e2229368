#pragma once
/// The wheels a bike is built with: the visible parts and the collider settings.
#include "bike/ConnectWheel.hpp"
#include "bike/WheelSetting.hpp"

struct BikeWheels {
    ConnectWheel wheels;   ///< visible wheels and axles
    WheelSetting setting;  ///< collider size, mass and travel
};

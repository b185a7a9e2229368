#pragma once
/// The opponents' four car types ("car-hatch", "car-pickup", "car-buggy", "car-suv"), the roof beacon the
/// cars carry ("beacon"), the parked van ("van") and other traffic ("traffic-car", "traffic-truck"). A car's
/// origin is its body's middle at axle height, as the car's physics body has it; wheels are part of the body.
#include <vector>

#include "platform/render/Model.hpp"

class VehicleModels {
public:
    static std::vector<eng::Model> make();
};

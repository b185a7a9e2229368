#pragma once
/// The lights that glow while the bike brakes or stands.
#include <vector>

namespace eng {
class Light;
}

struct BikeLights {
    std::vector<eng::Light*> brakeLights;  ///< brake lights
};

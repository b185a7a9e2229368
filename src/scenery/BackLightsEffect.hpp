#pragma once
/// Two sets of lights lit in turn every `frequency` seconds.
#include <vector>

#include "platform/core/Component.hpp"

namespace eng {
class Light;
}

class BackLightsEffect : public eng::Component {
public:
    std::vector<eng::Light*> firstLights;
    std::vector<eng::Light*> secondLights;
    float frequency = 0.5f;

    void Start() override;
    void stepOne();
    void stepTwo();

private:
    void light(bool first);
};

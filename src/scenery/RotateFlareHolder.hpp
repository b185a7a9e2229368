#pragma once
/// Tumbles slowly about its own axes.
#include "platform/core/Component.hpp"

class RotateFlareHolder : public eng::Component {
public:
    void Update() override;
};

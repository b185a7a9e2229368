#pragma once
/// Scene wiring: puts its object on the land below (or above) it when it starts, `height` above the
/// ground. Posts, lanes and grenades beside a road are laid out before the land under them exists.
#include "platform/core/Component.hpp"

class GroundSnap : public eng::Component {
public:
    float height = 0.0f;     ///< metres above the ground
    int groundLayers = ~0;   ///< what counts as ground
    float reach = 80.0f;     ///< metres above and below the object searched

    void Start() override;
};

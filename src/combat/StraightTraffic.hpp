#pragma once
/// Keeps a path-following vehicle upright: each frame its local pitch and roll return to 0, its heading stays.
#include "platform/core/Component.hpp"

class StraightTraffic : public eng::Component {
public:
    void Update() override;
};

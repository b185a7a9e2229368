#pragma once
/// Holds a tram at one orientation: each frame its local rotation becomes pitch 0, heading 90°, roll 0
/// (its line is laid along its parent's x axis).
#include "platform/core/Component.hpp"

class StraightTram : public eng::Component {
public:
    void Update() override;
};

#pragma once
/// A trigger volume before a turn: an AI driver that enters it slows towards `targetSpeed`.
#include "platform/core/Component.hpp"

class Drovak_AIBrakeZone : public eng::Component {
public:
    /// Speed to slow to inside the zone, km/h.
    float targetSpeed = 50.0f;
};

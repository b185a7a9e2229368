#pragma once
/// The brake zones of a track, listed for the designer's overview; it does nothing while the race runs.
#include <vector>

#include "platform/core/Component.hpp"

class Drovak_AIBrakeZone;

class Drovak_AIBrakeZonesContainer : public eng::Component {
public:
    std::vector<Drovak_AIBrakeZone*> brakeZones;
};

#pragma once
/// Overtake volume that drops the player one place.
#include "race/OvertakeTrigger.hpp"

class PosUp : public OvertakeTrigger {
public:
    /// Activates the partner volume.
    void reActive();

protected:
    int step() const override { return 1; }
};

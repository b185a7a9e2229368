#pragma once
/// Overtake volume that raises the player one place; finds the race controller at start.
#include "race/OvertakeTrigger.hpp"

class PosDown : public OvertakeTrigger {
public:
    void Start() override;
    /// Does nothing.
    void reActive() {}

protected:
    int step() const override { return -1; }
};

#pragma once
/// Hides an advert's overlay 0.95 s of game time after each time it is shown (the wait stands still while
/// the game is paused, and a hide before then cancels it).
#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

class DisableAdUi : public eng::Component {
public:
    void OnEnable() override;

private:
    eng::Routine hideSoon();
};

#pragma once
/// A deadly zone (own tag "boom"): the player's bike vanishes at once and the race is lost 3.5 s later.
#include "platform/core/Component.hpp"

class GamePlayManager;

class DestinationPoint : public eng::Component {
public:
    GamePlayManager* gpm = nullptr;  ///< gives the player and the game over

    void OnTriggerEnter(eng::Collider& other) override;
    /// The zone handling for an entering object.
    void enter(eng::GameObject& entrant);
    /// The race controller's game over.
    void GameOver();

private:
    bool oneTimeCheck = false;
};

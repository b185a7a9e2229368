#pragma once
/// A checkpoint volume (own tag "CheckPoint"): remembers it as the last checkpoint of the racer entering.
#include "platform/core/Component.hpp"

class GamePlayManager;

class CheckPoints : public eng::Component {
public:
    GamePlayManager* gpm = nullptr;  ///< holds the player's last checkpoint

    void OnTriggerEnter(eng::Collider& other) override;
    /// The checkpoint handling for an entering object.
    void enter(eng::GameObject& entrant);
};

#pragma once
/// The player's five health pips on the HUD: each hit taken hides one, from the fifth down.
#include "platform/core/Component.hpp"

class GamePlayManager;

class UserHealth : public eng::Component {
public:
    GamePlayManager* gpm = nullptr;  ///< kept for the scene
    eng::GameObject* health1 = nullptr;
    eng::GameObject* health2 = nullptr;
    eng::GameObject* health3 = nullptr;
    eng::GameObject* health4 = nullptr;
    eng::GameObject* health5 = nullptr;

    /// Hides the pip that `GameConstants.hitCount` names (1 hides the fifth … 5 the first).
    void changeHealth();
};

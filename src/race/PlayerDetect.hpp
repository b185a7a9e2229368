#pragma once
/// A probe on the player's bike: casts a ray along its forward axis each frame and puts the bike back
/// upright (through the bike camera) while the ray meets ground.
#include "platform/core/Component.hpp"

class GamePlayManager;

class PlayerDetect : public eng::Component {
public:
    float Range = 50;                ///< ray length
    GamePlayManager* gpm = nullptr;  ///< gives the main camera with the bike camera

    void Update() override;
};

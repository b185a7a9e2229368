#pragma once
/// The detection sphere of a soldier (a trigger on the soldier's object): the player entering it makes a
/// full soldier ("Enemy") engage; every variant switches the sphere off after the first detection.
#include "platform/core/Component.hpp"

class GamePlayManager;

class ColliderDetection : public eng::Component {
public:
    GamePlayManager* gpm = nullptr;  ///< kept for the scene; the behaviour does not use it
    bool fellowEnemies = false;      ///< this soldier has seen the player and can answer a fellow's call

    void OnTriggerEnter(eng::Collider& other) override;
    /// A fellow soldier's alert call: a full soldier that has seen the player engages again.
    void fellowEnemyCalled();

private:
    void engage();
};

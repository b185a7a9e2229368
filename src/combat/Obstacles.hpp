#pragma once
/// A shooting zone (a trigger round its owner): tagged "enemyShooting" it fires its opponent's gun at the
/// player while the player stays inside; tagged "playerShooting" it fires the player's gun at an
/// opponent ("Enemy") inside. An opponent's zone also holds that opponent's health bar and removes the
/// opponent from the race when the bar runs out.
#include "platform/core/Component.hpp"

namespace eng {
class Slider;
}
class GamePlayManager;

class Obstacles : public eng::Component {
public:
    GamePlayManager* gpm = nullptr;           ///< gives player, PositionInt, lm's texts, mainCanvas
    eng::GameObject* weapon = nullptr;        ///< the owner's gun: a MuzzleFire on it or in its children
    eng::Slider* enemyHealthbar = nullptr;    ///< the opponent's health bar
    eng::GameObject* healthCanvas = nullptr;  ///< the bar's panel, shown on the first hit
    eng::GameObject* enemyDummy = nullptr;    ///< the wreck left behind when the opponent is removed

    void Start() override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    /// Removes the opponent that owns the zone: the player moves up a place and the kill counts.
    void enemyDeath();
    /// Main HUD on and the race lost.
    void LevelFail();
    /// Main HUD on and the race won.
    void Complete();
    /// The death sequence has run.
    bool dead() const { return oneTimeCheck; }

private:
    /// The gun this zone fires, and whether `other` is a target of this zone.
    class MuzzleFire* gun();
    bool aimsAt(const eng::Collider& other) const;
    bool ownerDown() const;

    bool oneTimeCheck = false;
    // Looked up once: stays arrive every physics step for every collider inside.
    const class EnemyAI* soldier_ = nullptr;
    eng::GameObject* gunOf_ = nullptr;
    class MuzzleFire* gun_ = nullptr;
};

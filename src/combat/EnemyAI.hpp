#pragma once
/// An armed foot soldier beside the track: patrols on a path until it notices the player, then faces
/// the player, runs or stands and shoots by distance, and dies from any hit (a headshot when the hit
/// leaves it at 1 or less). Every death counts in the race's kill counter.
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"

namespace eng {
class AudioSource;
class Slider;
class Transform;
}  // namespace eng
class GamePlayManager;
class MuzzleFire;

class EnemyAI : public eng::Component {
public:
    /// Name of the head collider's object: a hit there is a headshot.
    static constexpr std::string_view headName = "Head";

    GamePlayManager* gpm = nullptr;        ///< gives the player's object; the scene's, found at start
    int currentHealth = 100;               ///< hit points
    eng::GameObject* target = nullptr;     ///< the player's object, refreshed every physics step
    MuzzleFire* muzzleFire = nullptr;      ///< the soldier's gun
    eng::GameObject* rifle = nullptr;      ///< the rifle model, moved between the two hold points
    float distance = 0.0f;                 ///< to the player, every physics step
    bool playerDetected = false;           ///< engaging the player
    bool isDead = false;
    eng::Slider* enemyHealthbar = nullptr; ///< hit-point bar shown when hit
    bool alertCheck = false;               ///< one-shot request to go into alert
    float solider = 10.0f;                 ///< close range: at or below it the soldier stops and shoots
    eng::AudioSource* zombieHitSound = nullptr;
    eng::AudioSource* zombieDeathSound = nullptr;
    eng::Transform* run = nullptr;         ///< rifle hold point of the running stance
    eng::Transform* shooting = nullptr;    ///< rifle hold point of the shooting stance

    void Start() override;
    void FixedUpdate() override;

    /// Takes a hit of `damageAmount` hit points.
    void Damage(int damageAmount);
    /// Sets a bool of the soldier's animation controller.
    void changeAnimatorBool(const std::string& boolName, bool state);
    /// Deactivates the soldier.
    void destroyBody();
    /// Clears "isHit".
    void notHitted();

private:
    void hold(const eng::Transform* point);
    void die();

    bool oneTimeCheck = false;
};

#pragma once
/// One gun: a muzzle flash that blinks on and off every `interval` seconds while the gun fires, a
/// hit-scan shot from the aiming object at most every `fireRate` seconds, damage to what it hits (an
/// opponent's health bar, a soldier) and a push on any physics body it hits.
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Routine.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class AudioSource;
class LineRenderer;
class Rigidbody;
struct RaycastHit;
}  // namespace eng
class UserHealth;

class MuzzleFire : public eng::Component {
public:
    float interval = 0.5f;                  ///< seconds the flash stays on and off
    bool shouldShow = false;                ///< the gun is firing (set by shooting zones)
    eng::GameObject* muzzleFire = nullptr;  ///< the flash, shown and hidden in the cycle
    float fireRate = 0.25f;                 ///< minimum seconds between two shots
    float weaponRange = 50.0f;              ///< length of the shot ray
    float hitForce = 100.0f;                ///< push given to a physics body that is hit
    eng::GameObject* fpsCam = nullptr;      ///< aiming object: shots start at it and go along its forward axis
    float shotDuration = 0.07f;             ///< seconds the shot line stays
    eng::AudioSource* gunAudio = nullptr;   ///< the gun's own, found at start
    eng::LineRenderer* laserLine = nullptr; ///< the gun's own, found at start
    eng::AudioSource* bulletFly = nullptr;  ///< played 0.2 s after the shot
    eng::GameObject* TorqueObject = nullptr;  ///< optional part that spins while the gun fires
    eng::Vector3 TorqueSpeedAxis;           ///< degrees per second given to `TorqueObject` at each flash
    float enemyAmount = 10.0f;              ///< health taken from an opponent's bar per hit
    /// Hit points a soldier loses from a body hit, and from a hit on its head (a headshot).
    int soldierDamage = 50;
    int headshotDamage = 100;
    /// Layers the shot ray meets.
    int shotLayers = ~0;

    void Start() override;
    /// First half of the cycle: the flash on and, when due, a shot; schedules `hideMuzzleFire`. Once the
    /// player has lost or won it schedules nothing more.
    void showMuzzleFire();
    /// Second half: the flash off; schedules `showMuzzleFire`.
    void hideMuzzleFire();
    /// The timed routine of one shot: sounds, then the shot line off after `shotDuration`.
    eng::Routine ShotEffect();

    /// The current spin of `TorqueObject`.
    eng::Vector3 torque() const { return torqueTemp; }
    /// Shots fired so far.
    int shots() const { return shots_; }

private:
    void spin();
    void fire();
    void hit(const eng::RaycastHit& hit);
    /// The player's health pips, as a scene lookup finds them; kept while they stay in the scene.
    UserHealth* healthPips();

    eng::Vector3 torqueTemp;
    float nextFire = 0.0f;
    eng::Rigidbody* own_ = nullptr;  // the shooter's body: the shot starts inside it and must not meet it
    int shots_ = 0;
    eng::Handle<UserHealth> pips_;
};

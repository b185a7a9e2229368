#include "combat/MuzzleFire.hpp"

// The cycle runs from scene start until the player's race is over: show, hide, show ... each half scheduling
// the other. A shot is only fired from the show half, so with the defaults a firing gun shoots once a
// second; `fireRate` only slows it when it is longer than a whole cycle.
//
// What a shot does to its target: an opponent's zone loses `enemyAmount` from its health bar and, at 1
// or less, its opponent leaves the race; a soldier takes a hit (a headshot when the ray meets its head);
// the player's bike loses a health pip. Anything with a body is pushed away from the shooter. The shot
// ray leaves out the shooter's own body (it starts inside it) and triggers.

#include <algorithm>
#include <string>

#include "combat/EnemyAI.hpp"
#include "combat/Obstacles.hpp"
#include "combat/UserHealth.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/LineRenderer.hpp"
#include "platform/math/Format.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/Slider.hpp"
#include "state/GameConstants.hpp"

using eng::Vector3;

void MuzzleFire::Start() {
    own_ = GetComponentInParent<eng::Rigidbody>();
    showMuzzleFire();
    if (!gunAudio) gunAudio = GetComponent<eng::AudioSource>();
    if (!laserLine) laserLine = GetComponent<eng::LineRenderer>();
    if (laserLine) laserLine->setEnabled(false);
}

void MuzzleFire::spin() {
    if (!TorqueObject) return;
    const float dt = eng::Time::deltaTime();
    TorqueObject->transform().Rotate(torqueTemp * dt);
    torqueTemp = Vector3::Lerp(torqueTemp, Vector3::zero(), dt);
}

void MuzzleFire::showMuzzleFire() {
    spin();
    // The race is over for the player (lost, or won: nobody fights on behind the result panel, and a kill
    // would move the place already taken at the line): the cycle ends for good.
    if (GameConstants::isDead || GameConstants::isLevelComplete) return;
    if (shouldShow) {
        if (muzzleFire) muzzleFire->SetActive(true);
        torqueTemp = TorqueSpeedAxis;
        if (eng::Time::time() > nextFire) {
            nextFire = eng::Time::time() + fireRate;
            fire();
        }
    }
    Invoke(&MuzzleFire::hideMuzzleFire, interval);
}

void MuzzleFire::hideMuzzleFire() {
    if (muzzleFire) muzzleFire->SetActive(false);
    Invoke(&MuzzleFire::showMuzzleFire, interval);
}

void MuzzleFire::fire() {
    ++shots_;
    StartCoroutine(ShotEffect());
    const eng::Transform& aim = fpsCam ? fpsCam->transform() : transform();
    const Vector3 from = aim.position(), along = aim.forward();
    Vector3 end = from + along * weaponRange;
    for (const eng::RaycastHit& h :
         eng::Physics::RaycastAll(from, along, weaponRange, shotLayers, eng::QueryTriggerInteraction::Ignore, own_)) {
        end = h.point;
        hit(h);
        break;  // the nearest hit takes the shot
    }
    if (laserLine) {
        laserLine->positions = {from, end};
        laserLine->setEnabled(true);
    }
}

void MuzzleFire::hit(const eng::RaycastHit& h) {
    eng::GameObject& target = *h.gameObject;
    if (target.CompareTag("Enemy")) {
        if (EnemyAI* soldier = target.GetComponentInParent<EnemyAI>()) {
            soldier->Damage(target.name == EnemyAI::headName ? headshotDamage : soldierDamage);
        } else if (Obstacles* zone = target.GetComponentInChildren<Obstacles>(true); zone && zone->enemyHealthbar) {
            if (zone->healthCanvas) zone->healthCanvas->SetActive(true);
            eng::Slider& bar = *zone->enemyHealthbar;
            bar.setValue(bar.value() - enemyAmount);
            eng::Debug::Log("EnemyHealth : " + eng::Format::shortest(bar.value()));
            if (bar.value() <= 1.0f) {
                if (zone->weapon)
                    if (auto* gun = zone->weapon->GetComponentInChildren<MuzzleFire>(true)) gun->shouldShow = false;
                zone->enemyDeath();
            }
        }
    } else if (target.CompareTag("Player")) {
        // Nothing else marks a hit on the player: the pips count the shots that reach the bike or its rider.
        ++GameConstants::hitCount;
        if (UserHealth* pips = healthPips()) pips->changeHealth();
    }
    if (h.rigidbody) h.rigidbody->AddForce(-h.normal * hitForce);
}

UserHealth* MuzzleFire::healthPips() {
    // A walk of the whole scene per hit on the player costs more than the rest of the shot: the pips (the
    // scene holds one set) are looked up again only once they have left it or been hidden.
    UserHealth* pips = pips_.get();
    if (!pips || pips->destroyed() || !pips->gameObject().activeInHierarchy()) {
        pips = eng::Object::FindObjectOfType<UserHealth>();
        pips_ = pips;
    }
    return pips;
}

eng::Routine MuzzleFire::ShotEffect() {
    if (gunAudio) gunAudio->Play();
    if (bulletFly) bulletFly->PlayDelayed(0.2f);
    co_await eng::Seconds(shotDuration);
    if (laserLine) laserLine->setEnabled(false);
}

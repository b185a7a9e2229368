/*
 * Runs a soldier's stance, facing and death from a few shared flags. Detection and damage set
 * alertCheck, and the next physics step turns it into playerDetected and the running hold. Each
 * later step picks the stance again from the distance to the player. Damage leads straight into
 * die(), which sets isDead, and from then on the step just keeps the gun and the detector off
 * until the body is deactivated.
 */
#include "combat/EnemyAI.hpp"

// Patrolling → engaged (detected) → dead → gone 2.2 s later. Engagement is re-evaluated every physics
// step; the path mover keeps walking until the first hit stops it, and since every hit kills, damage
// while patrolling engages the soldier only for the instant before it dies.

#include <string>

#include "combat/ColliderDetection.hpp"
#include "combat/MuzzleFire.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kits/MinimapMarker.hpp"
#include "platform/kits/PathMover.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/nav/NavMeshAgent.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/ui/Slider.hpp"
#include "race/GamePlayManager.hpp"
#include "state/GameConstants.hpp"

namespace {
constexpr float kHitClear = 0.5f;
constexpr float kBodyLife = 2.2f;

void setKinematic(eng::Component& c, bool on) {
    if (auto* body = c.GetComponent<eng::Rigidbody>()) body->setIsKinematic(on);
}
}  // namespace

void EnemyAI::Start() {
    if (gpm) target = gpm->player;
    gpm = eng::Object::FindObjectOfType<GamePlayManager>();
}

void EnemyAI::hold(const eng::Transform* point) {
    if (!rifle || !point) return;
    rifle->transform().SetPositionAndRotation(point->position(), point->rotation());
}

void EnemyAI::changeAnimatorBool(const std::string& boolName, bool state) {
    if (auto* anim = GetComponent<eng::Animator>()) anim->SetBool(boolName, state);
}

void EnemyAI::FixedUpdate() {
    // Handled ahead of the checks below, so an alert raised since the last step already counts in
    // this one.
    if (alertCheck) {
        playerDetected = true;
        hold(run);
        alertCheck = false;
    }
    target = gpm ? gpm->player : nullptr;
    if (isDead) {
        if (muzzleFire) muzzleFire->shouldShow = false;
        if (auto* detect = GetComponent<ColliderDetection>()) detect->setEnabled(false);
        return;
    }
    if (!target) return;
    distance = eng::Vector3::Distance(transform().position(), target->transform().position());
    if (!playerDetected) return;
    changeAnimatorBool("playerDetected", true);
    // Faces the player upright: a soldier on a slope below the bike must not lean back.
    eng::Vector3 at = target->transform().position();
    at.y = transform().position().y;
    transform().LookAt(at);
    // The limit itself counts as close: with solider at 10, a distance of 10 stands and 10.1 runs.
    if (distance <= solider) {
        if (auto* agent = GetComponent<eng::NavMeshAgent>()) agent->stoppingDistance = solider;
        changeAnimatorBool("isClose", true);
        hold(shooting);
        // Kinematic while standing, so forces and knocks do not shift the soldier; the running
        // branch hands it back to physics.
        setKinematic(*this, true);
    } else {
        changeAnimatorBool("isClose", false);
        if (muzzleFire) muzzleFire->shouldShow = false;
        hold(run);
        setKinematic(*this, false);
    }
}

void EnemyAI::Damage(int damageAmount) {
    if (auto* mover = GetComponent<eng::PathMover>()) mover->Stop();
    alertCheck = true;
    if (muzzleFire) muzzleFire->shouldShow = false;
    if (zombieHitSound) zombieHitSound->Play();
    if (gpm) target = gpm->player;
    if (enemyHealthbar) enemyHealthbar->gameObject().SetActive(true);
    currentHealth -= damageAmount;
    if (enemyHealthbar) enemyHealthbar->setValue(static_cast<float>(currentHealth));
    Invoke(&EnemyAI::notHitted, kHitClear);
    // Later hits still lower the health but stop here, so a soldier dies and is counted once.
    if (oneTimeCheck) return;
    // Chosen from the health left, not from the collider hit: from 100, a hit of 98 leaves 2 and
    // plays "isDead", while 99 leaves 1 and plays "isHeadshot".
    changeAnimatorBool(currentHealth > 1 ? "isDead" : "isHeadshot", true);
    die();
    oneTimeCheck = true;
}

void EnemyAI::die() {
    if (muzzleFire) muzzleFire->shouldShow = false;
    if (auto* marker = GetComponent<eng::MinimapMarker>()) marker->Hide();
    if (enemyHealthbar) enemyHealthbar->gameObject().SetActive(false);
    if (auto* box = GetComponent<eng::BoxCollider>()) box->setEnabled(false);
    if (auto* sphere = GetComponent<eng::SphereCollider>()) sphere->setEnabled(false);
    if (auto* first = GetComponentInChildren<eng::SphereCollider>(true)) first->setEnabled(false);
    if (auto* mover = GetComponent<eng::PathMover>()) mover->setEnabled(false);
    if (auto* agent = GetComponent<eng::NavMeshAgent>()) agent->setEnabled(false);
    // With its box collider off, a dynamic body could drop through the ground during the death
    // animation; kinematic keeps it in place.
    setKinematic(*this, true);
    ++GameConstants::enemyDeadCount;
    eng::Debug::Log("EnemyDeath" + std::to_string(GameConstants::enemyDeadCount));
    isDead = true;
    // Delayed so that the death animation and sound have time to play before the object goes
    // inactive.
    Invoke(&EnemyAI::destroyBody, kBodyLife);
    if (zombieDeathSound) zombieDeathSound->Play();
}

void EnemyAI::destroyBody() { gameObject().SetActive(false); }

void EnemyAI::notHitted() { changeAnimatorBool("isHit", false); }

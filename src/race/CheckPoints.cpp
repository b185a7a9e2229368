/*
 * Stores this volume as the latest checkpoint of the racer entering it, in gpm for the player and
 * in the enemyTimer for an opponent. No order is checked, so riding back through an earlier volume
 * makes that one the latest.
 */
#include "race/CheckPoints.hpp"

#include "platform/physics/Collider.hpp"
#include "race/GamePlayManager.hpp"
#include "race/enemyTimer.hpp"

void CheckPoints::OnTriggerEnter(eng::Collider& other) { enter(other.gameObject()); }

void CheckPoints::enter(eng::GameObject& entrant) {
    if (!CompareTag("CheckPoint")) return;
    if (entrant.CompareTag("Player")) {
        if (gpm) gpm->checkPoint = &gameObject();
    } else if (entrant.CompareTag("Enemy")) {
        if (auto* clock = entrant.GetComponentInParent<enemyTimer>()) clock->checkPoint = &gameObject();
    }
}

#include "combat/Obstacles.hpp"

// Trigger stays arrive once per physics step for every collider inside; with two opponents inside the
// player's zone the gun turns to whichever was reported last. A zone round a soldier stops arming its
// gun once the soldier is down (the soldier's own step would switch it off only for the zone to switch
// it on again in the same step).

#include <string>

#include "combat/EnemyAI.hpp"
#include "combat/MuzzleFire.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Debug.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "state/GameConstants.hpp"

namespace {
constexpr float kDummyLife = 3.0f;

const char* suffix(int place) {
    switch (place) {
        case 1: return "ST";
        case 2: return "ND";
        case 3: return "RD";
        default: return "TH";
    }
}
}  // namespace

void Obstacles::Start() { soldier_ = GetComponentInParent<EnemyAI>(); }

MuzzleFire* Obstacles::gun() {
    if (!weapon) return nullptr;
    if (weapon != gunOf_ || !gun_) {
        gunOf_ = weapon;
        gun_ = CompareTag("enemyShooting") ? weapon->GetComponent<MuzzleFire>() : weapon->GetComponentInChildren<MuzzleFire>(true);
    }
    return gun_;
}

bool Obstacles::aimsAt(const eng::Collider& other) const {
    return (CompareTag("enemyShooting") && other.CompareTag("Player")) ||
           (CompareTag("playerShooting") && other.CompareTag("Enemy"));
}

bool Obstacles::ownerDown() const { return soldier_ && soldier_->isDead; }

void Obstacles::OnTriggerStay(eng::Collider& other) {
    if (!aimsAt(other) || ownerDown()) return;
    MuzzleFire* g = gun();
    if (!g) return;
    g->shouldShow = true;
    if (CompareTag("enemyShooting")) {
        if (gpm && gpm->player) weapon->transform().LookAt(gpm->player->transform());
    } else {
        weapon->transform().LookAt(other.transform());
    }
}

void Obstacles::OnTriggerExit(eng::Collider& other) {
    if (!aimsAt(other)) return;
    eng::Debug::Log("2");
    if (MuzzleFire* g = gun()) g->shouldShow = false;
    if (weapon) weapon->transform().setRotation(eng::Quaternion::identity());
}

void Obstacles::enemyDeath() {
    if (oneTimeCheck) return;
    oneTimeCheck = true;
    if (gpm && gpm->PositionInt != 1) {
        --gpm->PositionInt;
        const int p = gpm->PositionInt;
        if (p >= 1 && p <= 4 && gpm->lm && gpm->lm->PostitionText)
            gpm->lm->PostitionText->text = std::to_string(p) + suffix(p);
        eng::Debug::Log("CurrentPOS" + std::to_string(p));
    }
    ++GameConstants::enemyDeadCount;
    if (gpm && gpm->lm && gpm->lm->killText)
        gpm->lm->killText->text = std::to_string(GameConstants::enemyDeadCount) + "/ 4";
    if (enemyDummy) {
        enemyDummy->transform().SetParent(nullptr, true);
        enemyDummy->SetActive(true);
        eng::Object::Destroy(enemyDummy, kDummyLife);
    }
    if (auto* car = GetComponentInParent<Drovak_CarControllerV3>()) car->gameObject().SetActive(false);
}

void Obstacles::LevelFail() {
    if (!gpm) return;
    if (gpm->mainCanvas) gpm->mainCanvas->SetActive(true);
    gpm->GameOver();
}

void Obstacles::Complete() {
    if (!gpm) return;
    if (gpm->mainCanvas) gpm->mainCanvas->SetActive(true);
    gpm->LevelComplete();
}

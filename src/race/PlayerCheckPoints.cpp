#include "race/PlayerCheckPoints.hpp"

// One component for two kinds of volume, told apart by its own tag: "Finish" gives every newcomer the next
// standings row (the player's row decides the race), "Item" shows the player's count as the HUD place.

#include <array>

#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/RankManager.hpp"
#include "race/enemyTimer.hpp"
#include "state/GameConstants.hpp"

namespace {
constexpr std::array<const char*, 5> kOrdinal = {"1st", "2nd", "3rd", "4th", "5th"};
constexpr int kNameChoices = 5;

bool isRacer(const eng::GameObject& o) { return o.CompareTag("Player") || o.CompareTag("Enemy"); }

/// The racer a tagged part belongs to: the object carrying its clock. A bike whose rider carries a
/// tagged collider of its own must still take one place, not two.
eng::GameObject& racerOf(eng::GameObject& part) {
    enemyTimer* clock = part.GetComponentInParent<enemyTimer>();
    return clock ? clock->gameObject() : part;
}

template <class T> T* slot(const std::vector<T*>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : nullptr;
}

void show(eng::Component* c) {
    if (c) c->gameObject().SetActive(true);
}
void show(eng::GameObject* o) {
    if (o) o->SetActive(true);
}
}  // namespace

void PlayerCheckPoints::Start() { gpm = eng::Object::FindObjectOfType<GamePlayManager>(); }

void PlayerCheckPoints::OnTriggerEnter(eng::Collider& other) { enter(other.gameObject()); }

void PlayerCheckPoints::enter(eng::GameObject& entrant) {
    if (!isRacer(entrant)) return;
    if (CompareTag("Finish"))
        finish(racerOf(entrant), entrant.CompareTag("Player"));
    else if (CompareTag("Item"))
        marker(racerOf(entrant), entrant.CompareTag("Player"));
}

bool PlayerCheckPoints::myContain(const std::vector<eng::Handle<eng::GameObject>>& array,
                                  const eng::GameObject* element) {
    for (const auto& h : array)
        if (h && h.get() == element) return true;
    return false;
}

bool PlayerCheckPoints::record(eng::GameObject& entrant) {
    if (count >= static_cast<int>(EnteredPlayers.size()) || myContain(EnteredPlayers, &entrant)) return false;
    EnteredPlayers[count++] = &entrant;
    return true;
}

void PlayerCheckPoints::finish(eng::GameObject& entrant, bool isPlayer) {
    playerPassed = isPlayer;
    // Only a newcomer takes a place: a racer crossing again (or a second collider of it) must not
    // re-run the row of whoever finished last, which would put the player's name on an opponent's row.
    if (!record(entrant)) return;
    const int row = count - 1;
    if (LevelManager* lm = gpm ? gpm->lm : nullptr) show(slot(lm->posCheck, row));
    if (playerPassed)
        playerFinishes(row, entrant);
    else
        opponentFinishes(row, entrant);
}

void PlayerCheckPoints::playerFinishes(int row, eng::GameObject& racer) {
    const bool won = row < 3;
    (won ? GameConstants::isLevelComplete : GameConstants::isLevelFail) = true;
    eng::Debug::Log(std::string(kOrdinal[row]) + " : " + playerName);
    enemyTimer* clock = racer.GetComponentInParent<enemyTimer>();
    if (clock) clock->completeTimeCheck = true;
    if (RankManager::instance) RankManager::instance->PlayerFinished(row + 1);
    LevelManager* lm = gpm ? gpm->lm : nullptr;
    if (!lm) return;
    if (eng::Text* cell = slot(lm->posCheck, row)) {
        cell->color = won ? eng::Color::green() : eng::Color::red();
        cell->text = std::string(kOrdinal[row]) + "\t\t" +
                     eng::PlayerPrefs::GetString(GameConstants::playerName, gameObject().name);
    }
    show(slot(lm->pointerInPanel, row));
    if (eng::Text* time = slot(lm->playerTimerInPanel, row)) {
        show(time);
        if (clock) time->text = clock->enemyTime;
    }
}

void PlayerCheckPoints::opponentFinishes(int row, eng::GameObject& racer) {
    if (auto* car = racer.GetComponentInParent<Drovak_CarControllerV3>()) car->canControl = false;
    enemyTimer* clock = racer.GetComponentInParent<enemyTimer>();
    if (clock) clock->completeTimeCheck = true;
    LevelManager* lm = gpm ? gpm->lm : nullptr;
    if (lm) {
        if (eng::Text* time = slot(lm->timersInPanel, row)) {
            show(time);
            if (clock) time->text = clock->enemyTime;
        }
    }
    if (row == 1) eng::Debug::Log("2nd Enemy: ");
    // Opponents are not matched to names: each row gets a fresh draw.
    getName();
    if (row == 1) lastNum2 = num;
    if (!lm) return;
    if (eng::Text* cell = slot(lm->posCheck, row)) {
        cell->color = row < 3 ? eng::Color::green() : eng::Color::red();
        cell->text = std::string(kOrdinal[row]) + "\t\t" + (num < static_cast<int>(Names.size()) ? Names[num] : "");
    }
}

void PlayerCheckPoints::marker(eng::GameObject& entrant, bool isPlayer) {
    playerPassed = isPlayer;
    if (count <= 4) record(entrant);
    if (playerPassed && count >= 1 && count <= 5) {
        LevelManager* lm = gpm ? gpm->lm : nullptr;
        if (lm && lm->PostitionText) lm->PostitionText->text = kOrdinal[count - 1];
    }
}

void PlayerCheckPoints::getName() {
    // The value drawn before is remembered once: re-remembering each rejected value would let a draw
    // come back to the name just shown. At most three values are excluded (the previous draw, 1 and
    // lastNum2), so this ends.
    const int previous = num;
    do {
        num = eng::Random::global().Range(0, kNameChoices);
    } while (num == previous || num == lastNum1 || num == lastNum2 || num == lastNum3 || num == lastNum4 ||
             num == lastNum5);
}

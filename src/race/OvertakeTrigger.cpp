/*
 * Keeps the player's place number in step with overtakes: a qualifying exit adds the subclass's
 * step, swaps which volume of the pair is active and prints the new place.
 */
#include "race/OvertakeTrigger.hpp"

#include "platform/physics/Collider.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "state/GameConstants.hpp"

void OvertakeTrigger::OnTriggerExit(eng::Collider& other) { leave(other.gameObject()); }

void OvertakeTrigger::leave(eng::GameObject& other) {
    if (!other.CompareTag("box") || GameConstants::isLevelComplete || !gpm) return;
    gpm->PositionInt += step();
    // The pair fires alternately: the partner takes over and this volume rests.
    if (otherCollider) otherCollider->SetActive(true);
    gameObject().SetActive(false);
    // Outside 1 to 7 the printed place stays as it was, although PositionInt has already moved.
    std::string text = placeText(gpm->PositionInt);
    if (!text.empty() && Dialog) Dialog->text = text;
}

std::string OvertakeTrigger::placeText(int place) {
    if (place < 1 || place > 7) return "";
    const char* suffix = place == 1 ? "ST" : place == 2 ? "ND" : place == 3 ? "RD" : "TH";
    return std::to_string(place) + suffix;
}

/*
 * Turns the running hit count into one pip to hide, so the count must be raised before the call;
 * values outside 1 to 5 change nothing.
 */
#include "combat/UserHealth.hpp"

#include "state/GameConstants.hpp"

void UserHealth::changeHealth() {
    eng::GameObject* pip = nullptr;
    switch (GameConstants::hitCount) {
        case 1: pip = health5; break;
        case 2: pip = health4; break;
        case 3: pip = health3; break;
        case 4: pip = health2; break;
        case 5: pip = health1; break;
        default: return;
    }
    if (pip) pip->SetActive(false);
}

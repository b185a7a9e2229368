/*
 * Lets a caller switch the partner volume on without an overtake.
 */
#include "race/PosUp.hpp"

#include "platform/core/GameObject.hpp"

void PosUp::reActive() {
    if (otherCollider) otherCollider->SetActive(true);
}

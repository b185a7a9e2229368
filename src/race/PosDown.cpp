/*
 * Finds the race controller at start; without it, leave does nothing.
 */
#include "race/PosDown.hpp"

#include "platform/core/Engine.hpp"
#include "race/GamePlayManager.hpp"

void PosDown::Start() { gpm = eng::Object::FindObjectOfType<GamePlayManager>(); }

#include "scenery/ChainBreak.hpp"

#include <cstdio>

#include "platform/core/Debug.hpp"
#include "platform/math/Format.hpp"
#include "state/GameConstants.hpp"

void ChainBreak::OnJointBreak(float breakForce) {
    // The race controller reads the flag on its next frame and ends the race as lost.
    GameConstants::isLevelFail = true;
    char text[64];
    std::snprintf(text, sizeof text, "chain broke: %g", static_cast<double>(breakForce));
    eng::Debug::Log(text);
}

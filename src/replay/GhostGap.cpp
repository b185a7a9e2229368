#include "replay/GhostGap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Time.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"

std::string GhostGap::display(double gap) {
    char b[32];
    if (!std::isfinite(gap)) return "";
    // The sign is always shown: "+0.0 s" is level with the ghost, which is behind it by rounding.
    std::snprintf(b, sizeof b, "%s%.1f s", gap < 0 ? "-" : "+", std::fabs(gap));
    return b;
}

void GhostGap::LateUpdate() {
    if (!gpm || !gpm->checkPoint) return;
    if (std::find(passed_.begin(), passed_.end(), gpm->checkPoint) != passed_.end()) return;
    passed_.push_back(gpm->checkPoint);
    const std::size_t n = passed_.size() - 1;
    if (n >= ghostTimes.size()) return;
    gaps.push_back(eng::Time::timeSinceLevelLoad() - ghostTimes[n]);
    if (text) text->text = display(gaps.back());
}

/*
 * Adds frame time to a racer's clock until it is held or finished, and remakes the text only when
 * needed.
 */
#include "race/enemyTimer.hpp"

#include "platform/core/Engine.hpp"
#include "platform/math/Format.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "race/Timer.hpp"

void enemyTimer::Start() { gpm = eng::Object::FindObjectOfType<GamePlayManager>(); }

void enemyTimer::Update() {
    if (completeTimeCheck || stop) return;
    timeCheck += eng::Time::deltaTime();
    Timer::split(timeCheck, minutes, seconds);
    const long long m = eng::Format::rounded(minutes), s = eng::Format::rounded(seconds);
    // The empty test forces the first text: at 0:00 the shown values already match their initial
    // zeros, so nothing else would trigger it.
    if (madeTime_.empty() || m != shownMinutes_ || s != shownSeconds_ || enemyTime != madeTime_) {
        enemyTime = Timer::display(minutes, seconds);
        madeTime_ = enemyTime;
        shownMinutes_ = m;
        shownSeconds_ = s;
    }
    if (gpm && gpm->timeCompletion && gpm->timeCompletion->text != enemyTime) gpm->timeCompletion->text = enemyTime;
}

#include "race/enemyTimer.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "race/Timer.hpp"

void enemyTimer::Start() { gpm = eng::Object::FindObjectOfType<GamePlayManager>(); }

void enemyTimer::Update() {
    if (completeTimeCheck || stop) return;
    timeCheck += eng::Time::deltaTime();
    Timer::split(timeCheck, minutes, seconds);
    enemyTime = Timer::display(minutes, seconds);
    if (gpm && gpm->timeCompletion) gpm->timeCompletion->text = enemyTime;
}

#include "race/Timer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.hpp"
#include "platform/math/Format.hpp"
#include "platform/ui/Text.hpp"
#include "race/LevelTable.hpp"
#include "state/GameConstants.hpp"

void Timer::Start() { startTimer(LevelTable::get().timeLimit(GameConstants::activeLevel)); }

void Timer::Update() { tick(); }

void Timer::startTimer(float from) {
    stop = false;
    timeLeft = from;
    // One step at once, so the display is right from the first frame.
    tick();
}

void Timer::split(float t, float& minutes, float& seconds) {
    minutes = std::floor(t / 60.0f);
    // Capped at 59 so that rounding to whole seconds never shows 60.
    seconds = std::min(std::fmod(t, 60.0f), 59.0f);
}

std::string Timer::display(float minutes, float seconds) { return eng::Format::clock(minutes, seconds); }

void Timer::tick() {
    if (stop) return;
    timeLeft -= eng::Time::deltaTime();
    split(timeLeft, minutes, seconds);
    if (minutes < 0) {
        stop = true;
        minutes = 0;
        seconds = 0;
    }
    if (text) {
        const long long m = eng::Format::rounded(minutes), s = eng::Format::rounded(seconds);
        if (shown_.empty() || m != shownMinutes_ || s != shownSeconds_) {
            shown_ = display(minutes, seconds);
            shownMinutes_ = m;
            shownSeconds_ = s;
        }
        if (text->text != shown_) text->text = shown_;
    }
    // Lost while the display still reads 0:01.
    if (timeLeft <= 1) GameConstants::isLevelFail = true;
}

#pragma once
/// The level's time-limit clock: counts down from the level's limit; at 1 second left the race is lost.
#include <string>

#include "platform/core/Component.hpp"

namespace eng {
class Text;
}

class Timer : public eng::Component {
public:
    float timeLeft = 300;         ///< seconds left to finish
    bool stop = false;            ///< the clock has run out and no longer changes
    float minutes = 0;            ///< whole minutes of timeLeft
    float seconds = 0;            ///< seconds part of timeLeft, at most 59
    eng::Text* text = nullptr;    ///< HUD display of the time left

    void Start() override;
    void Update() override;

    /// Restarts the clock from `from` seconds and updates it once at once.
    void startTimer(float from);

    /// Splits `t` seconds into whole minutes and seconds capped at 59.
    static void split(float t, float& minutes, float& seconds);
    /// "m:ss" of a split time.
    static std::string display(float minutes, float seconds);

private:
    void tick();
    // The display reads whole minutes and seconds: it is made again only when they turn over.
    long long shownMinutes_ = 0, shownSeconds_ = 0;
    std::string shown_;
};

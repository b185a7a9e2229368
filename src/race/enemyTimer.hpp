#pragma once
/// A racer's elapsed-time clock (on every racer, the player's bike included): runs unless held at the
/// start or finished, and keeps the formatted time the standings read.
#include <string>

#include "platform/core/Component.hpp"

namespace eng {
class GameObject;
}
class GamePlayManager;

class enemyTimer : public eng::Component {
public:
    eng::GameObject* checkPoint = nullptr;  ///< last checkpoint this racer passed
    bool stop = false;                      ///< held at the start
    bool completeTimeCheck = false;         ///< finished: the clock no longer changes
    float timeCheck = 0;                    ///< elapsed race time, seconds
    float minutes = 0;
    float seconds = 0;
    GamePlayManager* gpm = nullptr;         ///< found at start; its timeCompletion is written
    std::string enemyTime;                  ///< timeCheck as "m:ss"

    void Start() override;
    void Update() override;

private:
    // The clock reads whole minutes and seconds; the text is made again only when they turn over (or
    // when someone else wrote over it).
    long long shownMinutes_ = 0, shownSeconds_ = 0;
    std::string madeTime_;
};

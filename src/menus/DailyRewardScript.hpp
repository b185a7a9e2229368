#pragma once
/// Pays the prize of each claimed day of the daily-reward calendar: bike 2 on day 3, bike 5 on day 7,
/// the day's coins on every other day. Listens only while enabled.
#include "platform/core/Component.hpp"

namespace eng {
class Text;
}

class DailyRewardScript : public eng::Component {
public:
    eng::Text* cash = nullptr;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void OnClaimPrizeDailyRewards(int day);

private:
    int subscription_ = 0;
};

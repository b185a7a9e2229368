/*
 * Turns a claimed calendar day into stored progress. OnEnable subscribes through the shared
 * DailyRewards instance, the callback writes the prize to PlayerPrefs, and OnDisable drops the
 * subscription. The id in subscription_ ties these steps together, with 0 meaning not listening.
 */
#include "menus/DailyRewardScript.hpp"

#include "platform/core/Debug.hpp"
#include "platform/kits/DailyRewards.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"
#include "state/GameConstants.hpp"

using eng::PlayerPrefs;

void DailyRewardScript::OnEnable() {
    if (eng::DailyRewards* kit = eng::DailyRewards::instance.get())
        subscription_ = kit->subscribe([this](int day) { OnClaimPrizeDailyRewards(day); });
}

// The calendar may come later in the scene than the hook: listen once it is there.
void DailyRewardScript::Start() {
    // A non-zero id means OnEnable has already subscribed; a second listener would pay each claim
    // twice.
    if (!subscription_) OnEnable();
}

void DailyRewardScript::OnDisable() {
    // The listener captures this, so it has to be gone before the component is.
    if (eng::DailyRewards* kit = eng::DailyRewards::instance.get()) kit->unsubscribe(subscription_);
    subscription_ = 0;
}

void DailyRewardScript::OnClaimPrizeDailyRewards(int day) {
    eng::DailyRewards* kit = eng::DailyRewards::instance.get();
    if (!kit) return;
    eng::DailyReward record = kit->GetReward(day);
    eng::Debug::Log(record.unit);
    eng::Debug::Log(std::to_string(record.reward));
    if (kit->availableReward == 7) {
        PlayerPrefs::SetInt(GameConstants::car5, 1);
    } else if (kit->availableReward == 3) {
        PlayerPrefs::SetInt(GameConstants::car2, 1);
    } else {
        PlayerPrefs::AddInt(GameConstants::currency, record.reward);
        if (cash) cash->text = std::to_string(PlayerPrefs::GetInt(GameConstants::currency, 0));
    }
    PlayerPrefs::Save();
}

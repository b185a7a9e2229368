#include "platform/kits/DailyRewards.hpp"

// The claim record is two stored values: the last day claimed and the moment of that claim. The next day
// is ready once the waiting time has passed since that moment by the calendar's clock. A clock reading
// before the recorded moment (the device's date turned back) counts as no time passed, so the player waits
// out the whole period again from the recorded moment instead of being paid once more.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/DataFile.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"

namespace eng {

double DailyRewards::systemClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

DailyRewards::Clock DailyRewards::clock = &DailyRewards::systemClock;

void DailyRewards::load(const DataFile& file) {
    DataNode root = file.root();
    waitSeconds = root.number("waitHours", 0.001, 24 * 365) * 3600;
    showWhenReady = root.booleanOr("showWhenReady", true);
    DataNode days = root["days"];
    if (!days.isArray() || days.size() == 0) days.fail("a list of days, each {\"unit\": text, \"reward\": number}");
    rewards.clear();
    for (const DataNode& d : days.items()) rewards.push_back({d.string("unit"), d.integer("reward", 0, 1000000000)});
}

void DailyRewards::Awake() { instance = this; }

void DailyRewards::Start() {
    availableReward = lastDay() % static_cast<int>(std::max<std::size_t>(rewards.size(), 1)) + 1;
    // Once per run of the app: coming back to the menu from a race does not pop the calendar again.
    if (showWhenReady && !offeredThisRun && canClaim()) {
        offeredThisRun = true;
        showPanel(true);
    }
    refresh();
}

void DailyRewards::Update() { refresh(); }

void DailyRewards::OnDestroy() {
    if (instance.get() == this) instance = {};
}

DailyReward DailyRewards::GetReward(int day) const {
    if (day < 1 || day > static_cast<int>(rewards.size())) return {};
    return rewards[static_cast<std::size_t>(day - 1)];
}

int DailyRewards::lastDay() const {
    int d = PlayerPrefs::GetInt(dayKey, 0);
    return d < 0 || d > static_cast<int>(rewards.size()) ? 0 : d;
}

double DailyRewards::lastClaim() const {
    // Kept as text: a count of seconds since the epoch outgrows a stored int. Damaged text reads as
    // never claimed, like any other stored value of the wrong kind.
    std::string t = PlayerPrefs::GetString(timeKey, "");
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    return t.empty() || end == t.c_str() || !std::isfinite(v) ? -1 : v;
}

double DailyRewards::secondsToWait() const {
    double last = lastClaim();
    if (last < 0 || rewards.empty()) return rewards.empty() ? waitSeconds : 0;
    double now = clock();
    double passed = now < last ? 0 : now - last;
    return passed >= waitSeconds ? 0 : waitSeconds - passed;
}

bool DailyRewards::canClaim() const { return !rewards.empty() && secondsToWait() <= 0; }

void DailyRewards::ClaimPrize() {
    if (!canClaim()) return;
    int day = lastDay() % static_cast<int>(rewards.size()) + 1;
    availableReward = day;
    PlayerPrefs::SetInt(dayKey, day);
    char when[32];
    std::snprintf(when, sizeof when, "%.3f", clock());
    PlayerPrefs::SetString(timeKey, when);
    // Handlers may unsubscribe while the event runs: go over a copy. What they store for the prize (coins,
    // a bike) is saved with the claim in one save, so a kill cannot keep the claim and lose the prize.
    auto listeners = handlers_;
    for (auto& [id, h] : listeners) h(day);
    PlayerPrefs::Save();
    availableReward = day % static_cast<int>(rewards.size()) + 1;
    refresh();
}

void DailyRewards::showPanel(bool show) {
    if (panel) panel->SetActive(show);
    refresh();
}

int DailyRewards::subscribe(ClaimHandler handler) {
    handlers_.emplace_back(nextHandler_, std::move(handler));
    return nextHandler_++;
}

void DailyRewards::unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void DailyRewards::refresh() {
    bool ready = canClaim();
    if (claimButton && claimButton->activeSelf() != ready) claimButton->SetActive(ready);
    int last = lastDay();
    for (std::size_t i = 0; i < dayTexts.size() && i < rewards.size(); ++i) {
        if (!dayTexts[i]) continue;
        int day = static_cast<int>(i) + 1;
        std::string mark = day <= last ? "  (claimed)" : (ready && day == availableReward ? "  (ready)" : "");
        dayTexts[i]->text = "Day " + std::to_string(day) + ": " + std::to_string(rewards[i].reward) + " " +
                            rewards[i].unit + mark;
        if (rewards[i].reward == 0) dayTexts[i]->text = "Day " + std::to_string(day) + ": " + rewards[i].unit + mark;
    }
    if (!statusText) return;
    if (ready) {
        statusText->text = "Day " + std::to_string(availableReward) + " is ready!";
        return;
    }
    long s = static_cast<long>(std::floor(secondsToWait()));
    char line[48];
    std::snprintf(line, sizeof line, "Next prize in %02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    statusText->text = line;
}

}  // namespace eng

#pragma once
/// The daily-reward calendar: a run of days, each with a reward record (`unit`, `reward`), of which the
/// player may claim one per waiting period (a day by default), in order, starting again at day 1 after
/// the last. Which days were claimed and when is kept in the preference store. Its panel shows the days and
/// a claim button while a prize is waiting. The clock is injectable; a clock that goes back before the last
/// claim makes the player wait as if no time had passed, so turning a device's date back never pays twice.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

namespace eng {

class DataFile;
class Text;

/// What one day of the calendar gives.
struct DailyReward {
    std::string unit;  ///< what it is ("Coins", "Trail Bike")
    int reward = 0;    ///< how much of it
};

class DailyRewards : public Component {
public:
    using ClaimHandler = std::function<void(int day)>;
    /// Seconds since the epoch; the system clock unless a test or a script puts its own.
    using Clock = std::function<double()>;

    static inline Handle<DailyRewards> instance;  ///< the calendar of the loaded scene
    static Clock clock;                            ///< the time the calendar goes by
    static double systemClock();

    static inline const char* const dayKey = "dailyRewardDay";    ///< last day claimed, 0 = none yet
    static inline const char* const timeKey = "dailyRewardTime";  ///< when, seconds since the epoch (text)

    std::vector<DailyReward> rewards;  ///< entry d − 1 is day d
    double waitSeconds = 24 * 3600;    ///< between two claims
    bool showWhenReady = true;         ///< the panel opens by itself when the scene starts with a prize waiting
    static inline bool offeredThisRun = false;  ///< it did so already in this run of the app
    GameObject* panel = nullptr;       ///< the calendar panel
    GameObject* claimButton = nullptr; ///< shown while a prize is waiting
    Text* statusText = nullptr;        ///< "Day 2 is ready!" or "Next prize in 23:59:59"
    std::vector<Text*> dayTexts;       ///< one label per day
    /// The day the next claim pays; while the claim event runs, the day being claimed.
    int availableReward = 1;

    /// Reads the days and the waiting time from a calendar file; throws DataError naming the file and field.
    void load(const DataFile& file);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The reward record of `day` (from 1); an empty record for a day outside the calendar.
    DailyReward GetReward(int day) const;
    /// Whether a prize may be claimed now.
    bool canClaim() const;
    /// Seconds until the next claim may be made (0 when one may be made now).
    double secondsToWait() const;
    /// Claims the waiting prize: records the claim, saves it, then raises the claim event with the day.
    /// Does nothing when no prize is waiting.
    void ClaimPrize();
    void showPanel(bool show);

    /// Listens to the claim event; returns an id for `unsubscribe`.
    int subscribe(ClaimHandler handler);
    void unsubscribe(int id);

private:
    int lastDay() const;
    double lastClaim() const;
    void refresh();

    std::vector<std::pair<int, ClaimHandler>> handlers_;
    int nextHandler_ = 1;
};

}  // namespace eng

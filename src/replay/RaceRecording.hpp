#pragma once
/// Records the race it lives in, from inside the scene: the player's inputs at the bike's seam and the game
/// time of every frame, whoever steps the frames (it looks after every other component's frame). Once the race is decided and the opponents are home (or a
/// minute has passed), or when the scene goes, a decided race is kept among the recent replays and offered
/// as its level's best run. Only where `keepFinished` is set (the window): headless runs record through
/// their runner instead. It never takes the seam from a runner that already records or plays back.
#include <cstdint>
#include <optional>

#include "platform/core/Component.hpp"
#include "replay/RaceObserver.hpp"
#include "replay/ReplayRecorder.hpp"

class GamePlayManager;

class RaceRecording : public eng::Component {
public:
    static inline bool keepFinished = false;  ///< set by the desktop runner
    /// The seed the next race in the window starts from: the command line's for the first race, then a new
    /// one for each race after it.
    static inline std::uint64_t seed = 1;
    /// Called as a race's scene begins to be built, before anything in it draws a random number. In the
    /// window each race starts the game's random source afresh from a seed of its own, kept in its replay,
    /// so the race replays whatever the player did before it. Does nothing where races are not kept.
    static void startRace();

    GamePlayManager* gpm = nullptr;
    int trackIndex = -1;
    bool kept = false;  ///< the race has been kept

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// What was recorded so far, as a replay.
    ReplayFile replay() const;

private:
    void keep();
    std::optional<ReplayRecorder> recorder_;
    RaceObserver observer_;
    bool attached_ = false;
    double decidedAt_ = -1;
    std::vector<RaceObserver::Finisher> finishers_;
    int mode_ = 1, level_ = 1, bike_ = 1, rider_ = 1;
    std::uint64_t seed_ = 1;
    double clockStart_ = 0;
    static inline std::uint64_t raceSeed_ = 1;  ///< the seed the race being built started from
};

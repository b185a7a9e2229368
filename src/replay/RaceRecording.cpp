#include "replay/RaceRecording.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Time.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "race/GamePlayManager.hpp"
#include "race/PlayerCheckPoints.hpp"
#include "race/enemyTimer.hpp"
#include "replay/ReplayLibrary.hpp"
#include "state/GameConstants.hpp"

namespace {
constexpr double kRunOn = 60;  // s after the result for the others to come home
bool shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }
}  // namespace

void RaceRecording::startRace() {
    if (!keepFinished) return;
    raceSeed_ = seed;
    eng::Engine::current().random().InitState(raceSeed_);
    // The next race's seed, one step of a well-mixed sequence, so races in a row do not repeat each other.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    seed = z ^ (z >> 31);
}

void RaceRecording::Awake() {
    BikeInputSeam& seam = BikeInputSeam::get();
    if (keepFinished && !seam.tap) recorder_.emplace(seam);
    // The choices as the race starts: a win moves the game on to the next level.
    mode_ = GameConstants::activeMode;
    level_ = GameConstants::activeLevel;
    bike_ = GameConstants::activeCharacter;
    rider_ = GameConstants::activePlayer;
    seed_ = raceSeed_;
    clockStart_ = eng::Engine::current().clock().levelLoadTime;
}

void RaceRecording::LateUpdate() {
    if (!recorder_ || kept) return;
    const eng::Engine::Clock& c = eng::Engine::current().clock();
    if (c.frameStep > 0) recorder_->frames.push_back(c.frameStep);
    if (!attached_ && gpm && gpm->player) {
        observer_.attach(trackIndex);
        attached_ = true;
    }
    if (!attached_) return;
    observer_.observe();
    const bool decided = shown(gpm->levelCompletePanel) || shown(gpm->levelFailPanel);
    if (decided && decidedAt_ < 0) decidedAt_ = eng::Time::timeSinceLevelLoad();
    if (!decided) return;
    // Kept up to date, so a race left in the middle of its run-on is kept with the finishers it had.
    finishers_ = observer_.finishers();
    const bool home = shown(gpm->levelCompletePanel);
    // A lost race is frozen under its panel; a won one runs on until the opponents are in.
    if (!home || eng::Time::timeSinceLevelLoad() - decidedAt_ >= kRunOn || observer_.allHome()) keep();
}

void RaceRecording::OnDestroy() {
    if (recorder_ && !kept && decidedAt_ >= 0) keep();
}

ReplayFile RaceRecording::replay() const {
    ReplayFile f;
    f.gameVersion = MUDSNOW_VERSION;
    f.dataFingerprint = ReplayFile::fingerprintOf(eng::Paths::contentDir());
    f.seed = seed_;
    f.clockStart = clockStart_;
    f.mode = mode_;
    f.level = level_;
    f.bike = bike_;
    f.rider = rider_;
    f.playerName = eng::PlayerPrefs::GetString(GameConstants::playerName, "You");
    if (recorder_) {
        f.frames = recorder_->frames;
        f.inputs = recorder_->inputs;
    }
    const bool won = shown(gpm ? gpm->levelCompletePanel : nullptr);
    f.outcome = decidedAt_ < 0 ? ReplayFile::Outcome::None : won ? ReplayFile::Outcome::Won : ReplayFile::Outcome::Lost;
    f.raceSeconds = decidedAt_ >= 0 ? decidedAt_ : eng::Time::timeSinceLevelLoad();
    for (const RaceObserver::Finisher& s : finishers_) {
        f.standings.push_back({s.name, s.time, s.seconds, s.player});
        if (s.player) f.place = static_cast<int>(f.standings.size());
    }
    f.checkpointTimes = observer_.checkpointTimes;
    f.ghost = observer_.ghost;
    return f;
}

void RaceRecording::keep() {
    kept = true;
    ReplayFile f = replay();
    // The tap goes before the race is written, so nothing is added to a kept replay.
    recorder_.reset();
    ReplayLibrary library(eng::Paths::dataDir());
    auto where = library.keepRecent(f);
    if (auto* why = std::get_if<std::string>(&where))
        eng::Debug::LogWarning("replay: the race was not kept: " + *why);
    if (library.offerBest(f)) eng::Debug::Log("replay: a new best run of this level, kept for its ghost");
}

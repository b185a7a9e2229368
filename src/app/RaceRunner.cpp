/*
 * Rides one race from the menus' choices to its result and turns that result into text, JSON or a
 * replay. `run` makes the choices, loads the race scene and then alternates `Watch::poll`, which
 * decides whether the race is over, with a `frame` lambda that advances the game live or from a
 * recording. What the watch, the finish line and the stored preferences say afterwards is gathered
 * into a `Result`. `report` and `json` only format that `Result`, `recording` makes a replay's
 * header from it, and `differences` holds it against a recorded race.
 */
#include "app/RaceRunner.hpp"

// The race is stepped with the headless runner's fixed frames; a watcher looks at the scene between
// frames (never inside it), so running with or without it gives the same race. The finishing order is
// read from the finish line's own record of who crossed, the times from each racer's clock.

#include <algorithm>
#include <bit>
#include <chrono>
#include <utility>
#include <cmath>
#include <cstdio>

#include "ads/AdCalls.hpp"
#include "ads/AdSettings.hpp"
#include "ads/VorlixAdHandler.hpp"
#include "app/HeadlessRunner.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/LevelTable.hpp"
#include "race/PlayerCheckPoints.hpp"
#include "race/Timer.hpp"
#include "race/TrackPoint.hpp"
#include "race/WaypointsManager.hpp"
#include "race/enemyTimer.hpp"
#include "platform/core/Paths.hpp"
#include "replay/RaceObserver.hpp"
#include "replay/ReplayPlayer.hpp"
#include "replay/ReplayRecorder.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/SpectatorCamera.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

namespace {

constexpr double kReportEvery = 10;   // s of race time between progress lines
constexpr double kRunOn = 60;         // s the world runs on after a win for the others to finish
constexpr double kGrace = 10;         // s past the time limit before a run counts as undecided
const char* const kOrdinal[] = {"1st", "2nd", "3rd", "4th", "5th"};

// Places outside the table fall back to the bare number: 2 gives "2nd", 6 gives "6".
std::string ordinal(int place) { return place >= 1 && place <= 5 ? kOrdinal[place - 1] : std::to_string(place); }

// A missing panel counts as not shown, so callers need no null check.
bool shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

}  // namespace

/// Looks at the race between frames: what to report, and when the run is over.
struct RaceRunner::Watch {
    // These are plain pointers into the race scene and hold only while that scene lives; `run`
    // swaps in an empty Watch when the race was left.
    GamePlayManager* gpm = nullptr;
    PlayerCheckPoints* finish = nullptr;
    std::vector<eng::GameObject*> opponents;
    std::vector<float> along;  ///< course length up to each rank waypoint
    // Borrowed from the caller of `run`; it must be set before the first `poll`.
    const std::function<void(const std::string&)>* say = nullptr;
    bool started = false;
    int reported = 0;  ///< finishers reported so far
    double nextReport = kReportEvery;
    // Race time of the decision; -1 means undecided, since 0 is a valid time.
    double decidedAt = -1;
    bool won = false, lost = false;

    double raceTime() const { return eng::Time::timeSinceLevelLoad(); }

    /// Finds the race's parts once the level set-up has shown the track (after the first frame).
    void attach(int trackIndex) {
        gpm = eng::Object::FindObjectOfType<GamePlayManager>();
        // The track has several checkpoints; the one tagged "Finish" keeps the record of who
        // crossed.
        for (PlayerCheckPoints* p : eng::Object::FindObjectsOfType<PlayerCheckPoints>())
            if (p->CompareTag("Finish")) finish = p;
        LevelManager* lm = gpm ? gpm->lm : nullptr;
        // The opponents are the children of this track's entry in `enemies`. An index of -1, when
        // the level table has no row, leaves the list empty.
        if (lm && trackIndex >= 0 && trackIndex < static_cast<int>(lm->enemies.size()) && lm->enemies[trackIndex])
            for (eng::Transform* car : lm->enemies[trackIndex]->transform().children()) opponents.push_back(&car->gameObject());
    }

    // Builds running totals of the distance between waypoints: gaps of 30 and 50 give 0, 30, 80.
    // The last entry is the course length that `progress` divides by.
    void measureCourse() {
        along.clear();
        if (!WaypointsManager::instance) return;
        float sum = 0;
        const auto& w = WaypointsManager::instance->waypoints;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (i > 0) sum += eng::Vector3::Distance(w[i - 1]->position(), w[i]->position());
            along.push_back(sum);
        }
    }

    // Share of the course covered, from 0 to 1: the length up to the racer's active waypoint plus
    // the straight distance from there to its track point. With totals 0, 30, 80, waypoint 1 and
    // 10 beyond it, that is 40 / 80 = 0.5.
    float progress(eng::GameObject& racer) const {
        auto* clock = racer.GetComponent<enemyTimer>();
        // A finished racer counts as 1 whatever its waypoint says.
        if (clock && clock->completeTimeCheck) return 1;
        auto* tp = racer.GetComponent<TrackPoint>();
        // Fewer than two waypoints leave no course length to divide by.
        if (!tp || !tp->trackPoint || along.size() < 2 || !WaypointsManager::instance) return 0;
        const auto& w = WaypointsManager::instance->waypoints;
        // Keeps the index inside `along`, which has one entry per waypoint.
        int i = std::clamp(tp->activeWaypointIndex, 0, static_cast<int>(along.size()) - 1);
        float done = along[i] + eng::Vector3::Distance(w[i]->position(), tp->trackPoint->transform().position());
        return std::clamp(done / along.back(), 0.0f, 1.0f);
    }

    // The player goes by the stored name, or "You" when none is stored; opponents go by their
    // object's name.
    std::string nameOf(eng::GameObject& racer) const {
        return racer.CompareTag("Player") ? eng::PlayerPrefs::GetString(GameConstants::playerName, "You") : racer.name;
    }

    std::string timeOf(eng::GameObject& racer) const {
        auto* clock = racer.GetComponent<enemyTimer>();
        return clock ? clock->enemyTime : "";
    }

    // Place and time left are taken from the texts on the race's own display, so the line says
    // what a player would see. `gpm` must be set, which `poll` checks first.
    void progressLine() {
        std::string place = gpm->RacePositionText ? gpm->RacePositionText->text : "";
        std::string left = gpm->time && gpm->time->text ? gpm->time->text->text : "";
        float speed = 0;
        // The body's speed is in metres per second; times 3.6 makes km/h, so 20 m/s prints as 72.
        if (gpm->player)
            if (auto* body = gpm->player->GetComponent<eng::Rigidbody>()) speed = body->velocity().magnitude() * 3.6f;
        float covered = gpm->player ? progress(*gpm->player) * 100 : 0;
        char line[160];
        std::snprintf(line, sizeof line, "%4.0f s  %s  course %3.0f%%  time left %s  speed %3.0f km/h", raceTime(),
                      place.c_str(), covered, left.c_str(), speed);
        (*say)(line);
    }

    // `reported` carries over from call to call, so a finisher is announced once.
    void finishers() {
        if (!finish) return;
        for (; reported < finish->count; ++reported) {
            eng::GameObject* racer = finish->EnteredPlayers[reported].get();
            // A racer whose object is gone is skipped but still counted, so those behind it keep
            // their true places.
            if (!racer) continue;
            (*say)("finish: " + ordinal(reported + 1) + "  " + nameOf(*racer) + "  " + timeOf(*racer));
        }
    }

    /// A knocked-out opponent's object is switched off for the rest of the race.
    static bool knockedOut(const eng::GameObject& car) { return !car.activeSelf(); }

    // Whether the run may stop early after a win. Knocked-out opponents will not arrive and are
    // passed over; one without a clock counts as still riding, and then the `kRunOn` limit ends
    // the wait. An empty list is true at once.
    bool allOpponentsHome() const {
        for (eng::GameObject* car : opponents) {
            if (knockedOut(*car)) continue;
            auto* clock = car->GetComponent<enemyTimer>();
            if (!clock || !clock->completeTimeCheck) return false;
        }
        return true;
    }

    /// Called before every frame; true ends the run.
    bool poll() {
        // Without the race's manager there is nothing to watch, so the run ends before its first
        // loop frame.
        if (!gpm) return true;
        // `started` makes this happen once. The course is measured here, before the progress lines
        // need it.
        if (!started && gpm->lm && gpm->lm->intcount >= 4) {
            started = true;
            measureCourse();
            (*say)("go: the countdown is over, the opponents are released");
        }
        // Moves on by a fixed step instead of from the current time, so the lines stay due at 10,
        // 20, 30 s and do not drift. They stop once the race is decided.
        if (raceTime() >= nextReport && decidedAt < 0) {
            progressLine();
            nextReport += kReportEvery;
        }
        // Comes before the returns below, so that a finisher seen in the last poll is still
        // announced.
        finishers();
        // Read until one panel shows, then left alone: later changes to the panels cannot alter
        // the result.
        if (decidedAt < 0) {
            won = shown(gpm->levelCompletePanel);
            lost = shown(gpm->levelFailPanel);
            if (won || lost) decidedAt = raceTime();
        }
        if (lost) return true;  // the game is frozen under the fail panel
        // After a win at 95 s the run lasts until the opponents are home, or until 155 s at the
        // latest.
        return won && (allOpponentsHome() || raceTime() - decidedAt >= kRunOn);
    }
};

RaceRunner::RaceRunner(eng::Engine& engine, Options options) : options_(std::move(options)), engine_(engine) {}

// Has to run before the scene is loaded: it registers the scenes that `run` then loads by name,
// and sets the choices of mode, level, bike and rider.
void RaceRunner::setUp() {
    // The choices the menus would have made, and the name the main menu stores for the player.
    GameConstants::activeMode = options_.mode;
    GameConstants::activeLevel = options_.level;
    GameConstants::activeCharacter = options_.bike;
    GameConstants::activePlayer = options_.rider;
    eng::PlayerPrefs::SetString(GameConstants::playerName, options_.playerName);
    eng::PlayerPrefs::Save();
    GameScenes::registerAll(engine_);
    eng::Application::runStartHooks();
}

RaceRunner::Result RaceRunner::run(const std::function<void(const std::string&)>& say) {
    const auto wall0 = std::chrono::steady_clock::now();
    setUp();
    Result r;
    const std::string& unlockKey = GameConstants::unlockKey(options_.mode);
    // Unlocked levels and coins are noted before the race, so that the result can tell what this
    // race changed.
    r.unlockedBefore = eng::PlayerPrefs::GetInt(unlockKey, 0);
    const int coinsBefore = eng::PlayerPrefs::GetInt(GameConstants::currency, 0);

    HeadlessRunner runner(engine_, options_.seed);
    if (options_.playback) {
        // The recorded race's clock: its physics steps fall where they fell when it was ridden.
        eng::Engine::Clock& c = engine_.clock();
        c.time = options_.playback->clockStart;
        // The small addition keeps a whole number of steps from being rounded down: 0.3 / 0.1 is
        // 2.9999999999999996 in doubles and would floor to 2 instead of 3. `fixedTime` is then
        // rebuilt from the ticks so that the two agree.
        c.fixedTicks = static_cast<std::uint64_t>(std::floor(c.time / c.fixedDeltaTime + 1e-7));
        c.fixedTime = static_cast<double>(c.fixedTicks) * c.fixedDeltaTime;
    }
    if (!engine_.loadSceneNow(GamePlayScene::name)) return r;
    // Goes into a recording as `clockStart`, the value that a later playback sets on the clock
    // before loading the scene.
    const double clockStart = engine_.clock().levelLoadTime;
    // The ad manager lives across scenes, as the menus' first scene would have made it.
    eng::Scene& scene = engine_.activeScene();
    scene.beginBuild();
    AdSettings::load().applyTo(scene.CreateGameObject("AdCalls").AddComponent<AdCalls>());
    scene.endBuild();
    // Only a stored 1 passes true; a choice never made reads as 0 and passes false.
    VorlixAdHandler::initializeSDK(eng::PlayerPrefs::GetInt(GameConstants::privacy, 0) == 1);
    if (options_.autopilot)
        if (auto* pilot = eng::Object::FindObjectOfType<Autopilot>()) {
            // A requested skill is held to 0 to 1, so 1.4 rides as 1; without a request the pilot
            // keeps its own. `r.skill` stays empty when no autopilot rides, and `json` then leaves
            // it out.
            if (options_.skill) pilot->tuning.skill = std::clamp(*options_.skill, 0.0f, 1.0f);
            pilot->setEnabled(true);
            r.skill = pilot->tuning.skill;
        }
    if (!options_.camera.empty()) SpectatorCamera::attach(scene, options_.camera);

    // Recording and playing back sit on the bike's input seam and on the frames; the observer only looks.
    BikeInputSeam& seam = BikeInputSeam::get();
    // Playback goes first: with both asked for, nothing is recorded, so at most one of the two
    // uses the seam.
    std::optional<ReplayRecorder> recorder;
    std::optional<ReplayPlayer> player;
    if (options_.playback)
        player.emplace(*options_.playback, seam);
    else if (options_.record)
        recorder.emplace(seam);
    std::optional<RaceObserver> observer;
    // Needed for a recording even without a chart, because the replay takes its checkpoint times
    // and ghost from the observer.
    if (options_.record || options_.chart) observer.emplace();
    bool ranOut = false;
    // The player may leave the race in the window (a restart, the menus): its scene goes, and with it
    // everything the watchers point at, so the run ends there without touching it.
    eng::Handle<eng::GameObject> raceObject;
    bool attached = false, left = false;
    // Sets `left` as a side effect once the race's object has vanished. Before `attached` is set
    // the handle is still empty, which must not be taken for a race that was left.
    auto gone = [&] { return attached && !raceObject.get() && (left = true); };
    // Advances the game by one turn, and false ends the run. There are three ways through:
    // playback at a chosen speed, which may take several recorded frames a turn; playback of one
    // recorded frame a turn; and a live race, recorded if asked for.
    auto frame = [&] {
        double dt = HeadlessRunner::kFrame;
        if (options_.pace && !options_.pace(dt)) return false;
        if (player && options_.playbackPace && engine_.clock().timeScale > 0) {
            // Watched in the window: as many whole recorded frames as the real time and the chosen speed ask
            // for, the last of them shown; a paused replay shows its picture again until it goes on.
            const std::vector<double>& recorded = options_.playback->frames;
            std::size_t steps = 0;
            for (;;) {
                // The limit keeps `subspan` within the recording even if the player counts further
                // than the recording has frames.
                std::size_t at = std::min(player->framesPlayed(), recorded.size());
                steps = options_.playbackPace(dt, std::span<const double>(recorded).subspan(at));
                // Leaves with at least one frame to play, or when the recording is used up;
                // otherwise the picture is shown again and the window asked anew.
                if (steps > 0 || !player->framesLeft()) break;
                if (options_.redraw) options_.redraw();
                if (options_.shown) options_.shown();
                // `pace` may have changed `dt`, so it starts again from the fixed frame.
                dt = HeadlessRunner::kFrame;
                if (options_.pace && !options_.pace(dt)) return false;
            }
            // Notes that the recording is used up and returns false in one go; the same form is
            // used below.
            if (!player->framesLeft()) return !(ranOut = true);
            // Frames that are not shown are still observed, so chart and ghost do not depend on
            // the viewing speed. The check for a vanished race follows each step, before the
            // observer looks at the scene.
            for (std::size_t i = 0; i < steps; ++i) {
                std::optional<double> next = player->nextFrame();
                if (!next) return !(ranOut = true);
                engine_.step(*next);
                if (gone()) return false;
                if (observer) observer->observe();
            }
            if (options_.shown) options_.shown();
            return true;
        }
        if (player) {
            // A frozen game takes no recorded time; anything else plays the next recorded frame.
            if (engine_.clock().timeScale > 0) {
                std::optional<double> next = player->nextFrame();
                if (!next) return !(ranOut = true);
                dt = *next;
            }
        } else if (recorder) {
            const auto& c = engine_.clock();
            // Noted before the step, so the recording holds the time scale and frame limit that
            // this frame started with.
            recorder->frame(dt, c.timeScale, c.maximumDeltaTime);
        }
        engine_.step(dt);
        if (options_.shown) options_.shown();
        // Has to come before the observer, which would otherwise look at objects of a scene that
        // is gone.
        if (gone()) return false;
        if (observer) observer->observe();
        return true;
    };

    Watch w;
    w.say = &say;
    // The level set-up runs in this frame; `attach` finds the opponents only after it.
    frame();
    auto row = LevelTable::get().row(options_.mode, options_.level);
    w.attach(row ? row->track : -1);
    // This handle is how `gone` notices that the race scene was replaced.
    if (w.gpm) raceObject = eng::Handle<eng::GameObject>(w.gpm->gameObject());
    attached = true;
    if (observer) {
        observer->attach(row ? row->track : -1);
        observer->observe();
    }
    char line[160];
    std::snprintf(line, sizeof line, "race: mode %d level %d, bike %d, rider %d, seed %llu, time limit %s",
                  options_.mode, options_.level, options_.bike, options_.rider,
                  static_cast<unsigned long long>(options_.seed),
                  [&] {
                      // The string returned here lives until the whole `snprintf` call is done, so
                      // its `c_str()` stays valid for it.
                      float m, s;
                      Timer::split(LevelTable::get().timeLimit(options_.level), m, s);
                      return Timer::display(m, s);
                  }()
                      .c_str());
    say(line);
    say("countdown: 3, 2, 1 ...");
    // Whole frames only, so the count (and with it the run) depends on nothing but the inputs.
    const double cap = LevelTable::get().timeLimit(options_.level) + kGrace + kRunOn;
    // The cap is the time limit plus both allowances: a limit of 120 s gives 120 + 10 + 60 = 190
    // s, turned into a count of fixed frames.
    const long frames = std::lround(cap / HeadlessRunner::kFrame);
    // Polling comes first, so no frame is played after the race is over. `n` starts at 0 here and
    // does not count the set-up frame above.
    for (long n = 0; n < frames && !engine_.quitting(); ++n) {
        if (w.poll()) break;
        if (options_.beforeFrame) options_.beforeFrame(n);
        if (!frame()) break;
    }
    // The player can also have run past its recording without a frame having been refused.
    if (player) ranOut = ranOut || player->overran();

    // Copied out before the watch may be emptied below; a race decided and then left keeps its
    // result.
    r.decided = w.won || w.lost;
    r.won = w.won;
    r.decidedAt = w.decidedAt;
    if (left) {
        say("the race was left before its end");
        // An empty watch has no finish line and no opponents, so the blocks below pass over the
        // vanished scene by themselves, and the standings stay empty.
        w = Watch{};
        w.say = &say;
    }
    if (w.finish)
        for (int i = 0; i < w.finish->count; ++i)
            if (eng::GameObject* racer = w.finish->EnteredPlayers[i].get()) {
                auto* clock = racer->GetComponent<enemyTimer>();
                // The place is the position in the finish line's record, so a missing racer leaves
                // a gap and does not move the others up.
                Standing st{i + 1, w.nameOf(*racer), w.timeOf(*racer), clock ? clock->timeCheck : 0.0f,
                            racer->CompareTag("Player")};
                // `r.place` stays empty when the player never crossed the line.
                if (st.player) r.place = st.place;
                r.standings.push_back(st);
            }
    // Only needed when the countdown never ended; without it `progress` would give 0 for opponents
    // still on the course.
    if (w.along.empty() && !left) w.measureCourse();
    for (eng::GameObject* car : w.opponents) {
        auto* clock = car->GetComponent<enemyTimer>();
        r.opponents.push_back({car->name, clock && clock->completeTimeCheck, Watch::knockedOut(*car), w.progress(*car)});
    }
    r.kills = GameConstants::enemyDeadCount;
    // What this race added to the balance: 500 before and 800 after gives 300.
    r.coinsPaid = eng::PlayerPrefs::GetInt(GameConstants::currency, 0) - coinsBefore;
    r.unlockedAfter = eng::PlayerPrefs::GetInt(unlockKey, 0);
    r.progressSaved = eng::PlayerPrefs::store().isSaved();
    r.progressNote = r.progressSaved ? "" : eng::PlayerPrefs::store().notPersistentReason();
    // The store may have no reason to give; the report should still say something.
    if (!r.progressSaved && r.progressNote.empty()) r.progressNote = "the last save failed";
    r.simulatedSeconds = eng::Time::timeSinceLevelLoad();
    // A recording that stops once its race is decided (the player left the race in the window) has simply
    // ended; one that stops before then was cut short.
    r.playbackRanOut = ranOut && !r.decided;
    if (observer && options_.chart) {
        RaceChart chart;
        char title[120];
        std::snprintf(title, sizeof title, "mode %d level %d, bike %d, seed %llu", options_.mode, options_.level,
                      options_.bike, static_cast<unsigned long long>(options_.seed));
        // The chart copies track and racers out of the observer, so it outlives this run.
        chart.title = title;
        chart.track = observer->track;
        chart.racers = observer->racers;
        r.chart = std::move(chart);
    }
    if (recorder) {
        // The header comes from the finished result, so this waits until the standings and outcome
        // are in. Frames and inputs are moved out, and the recorder is spent afterwards.
        ReplayFile f = recording(r);
        f.clockStart = clockStart;
        f.frames = std::move(recorder->frames);
        f.inputs = std::move(recorder->inputs);
        // The observer is there whenever the recorder is: both depend on `options_.record`.
        f.checkpointTimes = observer->checkpointTimes;
        f.ghost = observer->ghost;
        r.replay = std::move(f);
    }
    // Left until the scene and the preferences have been read.
    if (options_.quitAfter) engine_.quit();
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return r;
}

// Fills in what identifies the race and how it ended; `run` adds the clock start, frames, inputs,
// checkpoint times and ghost.
ReplayFile RaceRunner::recording(const Result& r) const {
    ReplayFile f;
    f.gameVersion = MUDSNOW_VERSION;
    f.dataFingerprint = ReplayFile::fingerprintOf(eng::Paths::contentDir());
    f.seed = options_.seed;
    f.mode = options_.mode;
    f.level = options_.level;
    f.bike = options_.bike;
    f.rider = options_.rider;
    f.autopilot = options_.autopilot;
    f.playerName = eng::PlayerPrefs::GetString(GameConstants::playerName, "You");
    f.outcome = !r.decided ? ReplayFile::Outcome::None : r.won ? ReplayFile::Outcome::Won : ReplayFile::Outcome::Lost;
    // 0 stands for no place, and `differences` uses the same rule.
    f.place = r.place.value_or(0);
    // An undecided race has `decidedAt` at -1, so the time simulated is used instead.
    f.raceSeconds = r.decidedAt >= 0 ? r.decidedAt : r.simulatedSeconds;
    for (const Standing& s : r.standings) f.standings.push_back({s.name, s.time, s.seconds, s.player});
    return f;
}

// Compares a played-back race with its recording and lists what differs, joined by "; ". An empty
// text means that nothing compared here differs.
std::string RaceRunner::differences(const ReplayFile& recorded, const Result& played) {
    std::string out;
    auto add = [&](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
    if (played.playbackRanOut) add("the race ran on past the end of its recording");
    ReplayFile::Outcome outcome = !played.decided ? ReplayFile::Outcome::None
                                  : played.won    ? ReplayFile::Outcome::Won
                                                  : ReplayFile::Outcome::Lost;
    if (outcome != recorded.outcome) add("a different outcome");
    if (played.place.value_or(0) != recorded.place) add("a different place");
    // The pairwise comparison needs lists of equal length; otherwise indexing one by the other
    // could run past its end.
    if (played.standings.size() != recorded.standings.size()) {
        add(std::to_string(played.standings.size()) + " finishers instead of " +
            std::to_string(recorded.standings.size()));
    } else {
        for (std::size_t i = 0; i < played.standings.size(); ++i) {
            const Standing& p = played.standings[i];
            const ReplayStanding& q = recorded.standings[i];
            // Times are compared only when the same racer holds the place. They are compared bit
            // by bit, with no tolerance, because a replay should repeat the race exactly; two
            // times can therefore differ and still print alike at six decimals.
            if (p.name != q.name || p.player != q.player)
                add(ordinal(int(i) + 1) + " is " + p.name + ", recorded " + q.name);
            else if (std::bit_cast<std::uint32_t>(p.seconds) != std::bit_cast<std::uint32_t>(q.seconds))
                add(p.name + " finished in " + std::to_string(p.seconds) + " s, recorded " + std::to_string(q.seconds));
        }
    }
    return out;
}

// Lists those who crossed the line, then the opponents who did not, then the outcome. Finished
// opponents are skipped in the second part, as the standings already hold them.
std::string RaceRunner::report(const Result& r) const {
    std::string out = "\nstandings\n";
    for (const Standing& s : r.standings) {
        char line[120];
        std::snprintf(line, sizeof line, "  %-4s %-12s %6s%s\n", ordinal(s.place).c_str(), s.name.c_str(),
                      s.time.c_str(), s.player ? "   <- you" : "");
        out += line;
    }
    for (const Opponent& o : r.opponents)
        if (o.knockedOut) {
            out += "  --   " + o.name + "  knocked out\n";
        } else if (!o.finished) {
            char line[120];
            // `progress` runs from 0 to 1, so 0.42 prints as 42%.
            std::snprintf(line, sizeof line, "  --   %-12s  not home (%.0f%% of the course)\n", o.name.c_str(),
                          o.progress * 100);
            out += line;
        }
    // Without a result the kills, coins, unlocks and timings are left out.
    if (!r.decided) return out + "\nresult: none (the race did not reach a result)\n";
    out += r.won ? "\nresult: won" : "\nresult: lost";
    if (r.place) out += ", " + ordinal(*r.place) + " place";
    if (r.kills > 0) out += "\nkills: " + std::to_string(r.kills);
    out += "\ncoins paid: " + std::to_string(r.coinsPaid);
    // The stored number can go past the last level once that one is won; it is held to the last
    // level for display, and the remark in brackets says that all are open.
    if (r.unlockedAfter > r.unlockedBefore)
        out += "\nlevel unlocked: " + std::to_string(std::min(r.unlockedAfter, GamePlayManager::kLastLevel)) +
               (r.unlockedAfter > GamePlayManager::kLastLevel ? " (every level of this mode is open)" : "");
    if (!r.progressSaved) out += "\nprogress NOT saved: " + r.progressNote;
    char times[120];
    std::snprintf(times, sizeof times, "\n%.1f s of race in %.2f s\n", r.simulatedSeconds, r.wallSeconds);
    return out + times;
}

// The same result for other programs to read. A missing place or decision time is written as null,
// while `skill` and `progressNote` are left out when they do not apply, so a reader must allow for
// both.
nlohmann::json RaceRunner::json(const Result& r) const {
    nlohmann::json j;
    j["mode"] = options_.mode;
    j["level"] = options_.level;
    j["bike"] = options_.bike;
    j["rider"] = options_.rider;
    j["seed"] = options_.seed;
    if (r.skill) j["skill"] = *r.skill;
    j["result"] = r.decided ? (r.won ? "won" : "lost") : "none";
    j["place"] = r.place ? nlohmann::json(*r.place) : nlohmann::json(nullptr);
    j["standings"] = nlohmann::json::array();
    for (const Standing& s : r.standings)
        j["standings"].push_back(
            {{"place", s.place}, {"name", s.name}, {"time", s.time}, {"seconds", s.seconds}, {"player", s.player}});
    j["opponents"] = nlohmann::json::array();
    for (const Opponent& o : r.opponents)
        j["opponents"].push_back(
            {{"name", o.name}, {"finished", o.finished}, {"knockedOut", o.knockedOut}, {"progress", o.progress}});
    j["kills"] = r.kills;
    j["coinsPaid"] = r.coinsPaid;
    // The stored number as it is, not held to the last level as in `report`.
    j["unlockedLevels"] = r.unlockedAfter;
    j["levelUnlocked"] = r.unlockedAfter > r.unlockedBefore;
    j["progressSaved"] = r.progressSaved;
    if (!r.progressSaved) j["progressNote"] = r.progressNote;
    // Turns the -1 of an undecided race into null, so that it is not read as a time.
    j["decidedAt"] = r.decidedAt >= 0 ? nlohmann::json(r.decidedAt) : nlohmann::json(nullptr);
    j["simulatedSeconds"] = r.simulatedSeconds;
    j["wallSeconds"] = r.wallSeconds;
    return j;
}

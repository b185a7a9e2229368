/*
 * Plays a script of steps against the running game and stops at the first one that fails. run sets
 * up seed, clock and scenes, loads the splash scene and hands the steps one by one to step, which
 * acts through the UI driver, the keys or the autopilot, or checks what is shown or stored. Time
 * passes through frame, which steps the engine and keeps scene_ and loadedAt_ in line with the
 * loaded scene; the scene checks read scene_ and do not ask the engine. Failures are worded by
 * fail, whose false travels back to run and becomes status 1.
 */
#include "app/PlayRunner.hpp"

// Steps run between frames, never inside one, so a scripted run is the same run as a finger's would be at
// those frames. A press is followed by one frame (its scene change, if any, takes effect at the end of
// it, and a new scene gets its first frame at once); the back key is held for one frame and released in the next, where the menu hears the release.

#include <utility>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

#include "ads/VorlixAdHandler.hpp"
#include "app/HeadlessRunner.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/input/Input.hpp"
#include "platform/sdk/AdOverlay.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/kits/DailyRewards.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/UiDriver.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/LevelTable.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

namespace {
constexpr double kRaceGrace = 30;  // s past the time limit before a race counts as undecided
// A null object counts as not shown, so a result panel that is not set reads as "no result yet".
bool shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }
}  // namespace

PlayRunner::PlayRunner(eng::Engine& engine, Options options) : engine_(engine), options_(std::move(options)) {}

// Returns 0 when the whole script passed and 1 otherwise. The addresses of `script` and `say` are
// kept for frame and fail, so both must outlive the call.
int PlayRunner::run(const PlayScript& script, const Say& say) {
    const auto wall0 = std::chrono::steady_clock::now();
    script_ = &script;
    say_ = &say;
    // Built for its constructor alone, which seeds the engine's random source. That has to happen
    // before the first scene loads, so that whatever is drawn during loading depends on the seed
    // too. Frames are stepped by this class's own frame, not by the runner.
    HeadlessRunner seeded(engine_, options_.seed);
    const double launch = options_.clock ? *options_.clock : eng::DailyRewards::systemClock();
    const bool injected = options_.clock.has_value();
    // The calendar's clock is replaced before hooks and scenes run, so they read the scripted time
    // from the start. With a launch time of 1000, 5 s of game time and one clock step of an hour,
    // it reads 1000 + 5 + 3600 = 4605. The lambda holds `this`, which is why run puts the system
    // clock back before it returns.
    eng::DailyRewards::clock = [this, launch, injected] {
        // An injected clock runs with game time from its start; the real one is the system's.
        return (injected ? launch + engine_.clock().unscaledTime : eng::DailyRewards::systemClock()) + clockOffset_;
    };
    GameScenes::registerAll(engine_);
    eng::Application::runStartHooks();
    int status = 0;
    if (!engine_.loadSceneNow("Splash")) {
        say("play: the splash scene could not be loaded");
        status = 1;
    } else {
        VorlixAdHandler::RunOnStart();
        // Name and load time are noted here so that the first frame does not take the splash scene
        // for a new one and report it twice.
        scene_ = eng::SceneManager::activeSceneName();
        loadedAt_ = engine_.clock().levelLoadTime;
        say("scene: " + scene_);
        for (const PlayStep& st : script.steps) {
            // stopped_ is tested as well because a step can return true although the window was
            // closed during it; a wait, for one, just counts to its end.
            if (!step(st) || stopped_) {
                if (stopped_) say("play: the window was closed before the script's end");
                status = 1;
                break;
            }
        }
    }
    // Game time is read before the engine is told to quit, so it covers the script and nothing of
    // the shutdown.
    gameSeconds = engine_.clock().unscaledTime;
    engine_.quit();
    eng::DailyRewards::clock = &eng::DailyRewards::systemClock;
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return status;
}

// Runs one frame of the game, or more when a scene changes. Once stopped_ is set it returns
// without stepping, so a wait in progress counts down its remaining frames without moving the
// game.
void PlayRunner::frame() {
    if (stopped_) return;
    if (options_.pace) {
        // `dt` is handed to the pacing callback, but the step below uses kFrame whatever happens
        // to it, so a paced run steps the same frame lengths as an unpaced one. A false answer
        // means the run is to end.
        double dt = HeadlessRunner::kFrame;
        if (!options_.pace(dt)) {
            stopped_ = true;
            return;
        }
    }
    engine_.step(HeadlessRunner::kFrame);
    if (options_.shown) options_.shown();
    std::string now = eng::SceneManager::activeSceneName();
    // A scene loaded again (a restart, the next level) counts as a change too.
    if (now != scene_ || engine_.clock().levelLoadTime != loadedAt_) {
        // The new load time has to be stored before the nested call to frame below; with the old
        // one still in place, that call would see the same change again and recurse without end.
        loadedAt_ = engine_.clock().levelLoadTime;
        // A new scene is reported once it has run its start step and first frame, as a player first sees it.
        scene_ = now;
        (*say_)("scene: " + scene_);
        // If this extra frame brings yet another scene, the nested call reports it in the same
        // way, so a chain of scene changes is followed to its last scene before the next step.
        if (!engine_.quitting()) frame();
    }
}

bool PlayRunner::fail(const PlayStep& st, const std::string& what) {
    (*say_)(script_->file + ":" + std::to_string(st.line) + ": " + what);
    // The fixed false lets callers write `condition || fail(...)` and return the result directly.
    // The report starts with file and line, as in "menu.play:12: expected ...".
    return false;
}

bool PlayRunner::step(const PlayStep& st) {
    using K = PlayStep::Kind;
    // After a quit only two checks still make sense: that the game has quit, and what it left
    // stored, which is read from the preferences and needs no scene.
    if (engine_.quitting() && st.kind != K::ExpectQuit && st.kind != K::ExpectStored)
        return fail(st, "the game has quit; nothing more can be played");
    switch (st.kind) {
        case K::Press:
            return press(st);
        case K::Tap:
            return tap(st);
        case K::CloseAdvert:
            return closeAdvert(st);
        case K::ExpectAdvert:
            return advertOnScreen() || fail(st, "expected a full-screen advert on screen; there is none");
        case K::Wait:
            // Seconds become whole frames: 1.5 s is 90. The extra frame of a new scene is not
            // counted. A quit ends the wait early without failing it, so that a following check
            // for the quit can pass.
            for (long n = std::lround(st.seconds / HeadlessRunner::kFrame); n > 0 && !engine_.quitting(); --n) frame();
            return true;
        case K::WaitScene: {
            // The scene is compared before each frame, so a scene that is already there passes
            // without a frame. The check after the loop also covers a change in the very last one.
            for (long n = std::lround(st.seconds / HeadlessRunner::kFrame); n > 0 && scene_ != st.target; --n) {
                if (engine_.quitting()) break;
                frame();
            }
            if (scene_ == st.target) return true;
            char within[32];
            std::snprintf(within, sizeof within, "%g", st.seconds);
            return fail(st, "expected the scene \"" + st.target + "\" within " + within + " s; the scene is \"" +
                                scene_ + "\"");
        }
        case K::Race:
            return race(st);
        case K::Key:
            (*say_)("key: back");
            eng::VirtualInput::SetKey(eng::KeyCode::Escape, true);
            frame();
            eng::VirtualInput::SetKey(eng::KeyCode::Escape, false);
            frame();
            return true;
        case K::Clock: {
            // Clock steps add up: one of 3600 s and one of 7200 s put the calendar three hours
            // ahead, while each prints just its own share.
            clockOffset_ += st.seconds;
            char line[48];
            std::snprintf(line, sizeof line, "clock: +%g h", st.seconds / 3600);
            (*say_)(line);
            frame();  // the calendar looks at its clock in its frame step
            return true;
        }
        case K::ExpectScene:
            return scene_ == st.target || fail(st, "expected the scene \"" + st.target + "\", found \"" + scene_ + "\"");
        case K::ExpectShown:
            return eng::UiDriver::isShown(st.target) ||
                   fail(st, "expected \"" + st.target + "\" to be shown, but it is " +
                                (eng::UiDriver::exists(st.target) ? "hidden" : "not in the scene"));
        case K::ExpectHidden:
            // A missing object fails this check rather than counting as hidden; otherwise a
            // misspelt path would pass unnoticed.
            if (!eng::UiDriver::exists(st.target)) return fail(st, "expected \"" + st.target + "\" to be hidden, but there is no such object");
            return !eng::UiDriver::isShown(st.target) || fail(st, "expected \"" + st.target + "\" to be hidden, but it is shown");
        case K::ExpectText: {
            std::string found = eng::UiDriver::text(st.target);
            return found == st.value ||
                   fail(st, "expected the text of \"" + st.target + "\" to read \"" + st.value + "\", found \"" + found + "\"");
        }
        case K::ExpectStored:
            return expectStored(st);
        case K::ExpectBike: {
            auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
            if (!gpm || !gpm->lm) return fail(st, "expected a race to look at the bike in; the scene is \"" + scene_ + "\"");
            const auto& bikes = gpm->lm->players;
            // The bike is known by its place in the list, counted from 1: a match at index 2 is
            // bike 3. The extra test of gpm->player keeps an empty slot from matching a player
            // that is not set.
            for (std::size_t i = 0; i < bikes.size(); ++i)
                if (bikes[i] == gpm->player && gpm->player) {
                    // The step's value must be a number here, since stoi throws on anything else.
                    if (static_cast<int>(i) + 1 == std::stoi(st.value)) return true;
                    return fail(st, "expected the race to ride bike " + st.value + ", it rides bike " + std::to_string(i + 1));
                }
            return fail(st, "expected the race to ride bike " + st.value + ", it rides none of the ten");
        }
        case K::ExpectQuit:
            return engine_.quitting() || fail(st, "expected the game to have quit; it runs on in \"" + scene_ + "\"");
    }
    // Each case above returns, so this is reached just by a kind that has no case.
    return true;
}

// Checks run from the general to the exact: shown, a button that can be pressed, a place on
// screen, and nothing in front. Each has its own message, so a failed script tells which one
// stopped the press.
bool PlayRunner::press(const PlayStep& st) {
    // A finger taps the middle of the button where the layout put it: whatever is in front takes the tap.
    // A widget the layout does not place (a scene without a laid-out canvas) is pressed by its path.
    if (!eng::UiDriver::isShown(st.target)) {
        std::string why = !eng::UiDriver::exists(st.target) ? "there is no such button in \"" + scene_ + "\""
                                                            : "it is not shown";
        return fail(st, "expected a shown button \"" + st.target + "\" to press; " + why);
    }
    // find is used without a null test because isShown has just passed for the same path.
    auto* button = eng::UiDriver::find(st.target)->GetComponent<eng::Button>();
    if (!button || !button->interactable || !button->enabled())
        return fail(st, "expected a shown button \"" + st.target + "\" to press; it " +
                            (button ? "cannot be pressed now" : "is not a button"));
    eng::Rect r = eng::UiDriver::rectOf(st.target);
    if (r.width <= 0 || r.height <= 0) {
        if (!eng::UiDriver::press(st.target))
            return fail(st, "expected a button \"" + st.target + "\" that can be pressed now");
        (*say_)("press: " + st.target);
        frame();
        return true;
    }
    eng::Vector2 at = r.center();
    std::string hit = eng::UiDriver::hitAt(at);
    // The script may give a shortened path: "Panel/Play" matches a hit on "Canvas/Panel/Play". The
    // slash in the comparison keeps "Play" from matching "FastPlay". The last test compares the
    // objects themselves, for two spellings that lead to the same one.
    bool onTarget = hit == st.target || hit.ends_with("/" + st.target) ||
                    (!hit.empty() && eng::UiDriver::find(st.target) == eng::UiDriver::find(hit));
    if (!onTarget) {
        // The press has failed already; this loop just looks for an advert at that point to name
        // in the message. A countdown is passed over, and kinds other than the rectangle and the
        // banner are reported as a full-screen advert.
        for (const eng::AdOverlay::Part& p :
             eng::AdOverlay::parts(eng::SdkRuntime::get(), eng::Screen::width, eng::Screen::height))
            if (p.rect.Contains(at) && p.kind != eng::AdOverlay::Part::Kind::Countdown) {
                const char* what = p.kind == eng::AdOverlay::Part::Kind::MediumRectangle ? "the medium-rectangle advert"
                                   : p.kind == eng::AdOverlay::Part::Kind::Banner       ? "a banner advert"
                                                                                        : "a full-screen advert (close-advert closes it)";
                return fail(st, "expected to press \"" + st.target + "\", but " + what + " is in front of it");
            }
        char where[48];
        std::snprintf(where, sizeof where, "(%.0f, %.0f)", at.x, at.y);
        return fail(st, "expected to press \"" + st.target + "\" at " + where + ", but " +
                            (hit.empty() ? std::string("something in front of it (a panel or an advert) takes the press") : "\"" + hit + "\" is in front of it"));
    }
    std::string took = eng::UiDriver::pressAt(at);
    // The hit test named the button, yet the press reached no widget. One frame is run before
    // failing, so that whatever the press did set off takes effect, and the message depends on
    // whether a full-screen advert is up after it.
    if (took.empty()) {
        frame();
        return fail(st, "expected to press \"" + st.target + "\", but " +
                            (advertOnScreen() ? "a full-screen advert is in front of it (close-advert closes it)"
                                              : "an advert in front of it took the press"));
    }
    (*say_)("press: " + st.target);
    frame();
    return true;
}

bool PlayRunner::advertOnScreen() const { return eng::SdkRuntime::get().onScreen().has_value(); }

bool PlayRunner::closeAdvert(const PlayStep& st) {
    for (const eng::AdOverlay::Part& p : eng::AdOverlay::parts(eng::SdkRuntime::get(), eng::Screen::width,
                                                               eng::Screen::height))
        if (p.kind == eng::AdOverlay::Part::Kind::CloseButton) {
            eng::UiDriver::pressAt(p.rect.center());
            (*say_)("close-advert");
            frame();
            // Pressing the button is not enough: the advert must be gone after one frame, or the
            // step fails.
            return !advertOnScreen() || fail(st, "expected the advert's close button to close it; it is still up");
        }
    return fail(st, "expected a full-screen advert to close; none is on screen");
}

bool PlayRunner::tap(const PlayStep& st) {
    // The step's fields are reused here: seconds holds x, value holds y as text, and target is the
    // wording for the report. With 640 and "360" the tap lands at (640, 360). A tap that hits
    // nothing is reported as "nothing" and still passes.
    std::string took = eng::UiDriver::pressAt({static_cast<float>(st.seconds), std::stof(st.value)});
    (*say_)("tap: " + st.target + " -> " + (took.empty() ? "nothing" : took));
    frame();
    return true;
}

bool PlayRunner::race(const PlayStep& st) {
    auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
    auto* pilot = eng::Object::FindObjectOfType<Autopilot>(true);
    if (!gpm || !pilot) return fail(st, "expected the race scene to ride a race in; the scene is \"" + scene_ + "\"");
    // The balance is read before the ride, since the payout is reported as a difference: 250
    // before and 400 after gives "coins paid 150".
    const int coins = eng::PlayerPrefs::GetInt(GameConstants::currency, 0);
    const int level = GameConstants::activeLevel, mode = GameConstants::activeMode;
    char line[160];
    std::snprintf(line, sizeof line, "race: mode %d level %d, bike %d, rider %d; the autopilot rides", mode, level,
                  GameConstants::activeCharacter, GameConstants::activePlayer);
    (*say_)(line);
    pilot->setEnabled(true);
    // The wait is bounded from the moment the autopilot is switched on: a level with a 90 s limit
    // gets 120 s to show a result.
    const double cap = LevelTable::get().timeLimit(level) + kRaceGrace;
    const double start = engine_.clock().unscaledTime;
    bool won = false, lost = false;
    // The result is read from the two panels after each frame. Leaving the loop with neither
    // shown, through the time cap or a quit, fails the step below.
    while (!won && !lost && engine_.clock().unscaledTime - start < cap && !engine_.quitting()) {
        frame();
        won = shown(gpm->levelCompletePanel);
        lost = shown(gpm->levelFailPanel);
    }
    if (!won && !lost) return fail(st, "expected the race to reach a result; it did not");
    std::snprintf(line, sizeof line, "race: %s after %.1f s, coins paid %d", won ? "won" : "lost",
                  engine_.clock().unscaledTime - start, eng::PlayerPrefs::GetInt(GameConstants::currency, 0) - coins);
    (*say_)(line);
    // An empty value means the script accepts either result; otherwise it has to be exactly "won"
    // or "lost".
    if (!st.value.empty() && st.value != (won ? "won" : "lost"))
        return fail(st, "expected the race to be " + st.value + ", it was " + (won ? "won" : "lost"));
    return true;
}

bool PlayRunner::expectStored(const PlayStep& st) {
    if (!eng::PlayerPrefs::HasKey(st.target))
        return fail(st, "expected \"" + st.value + "\" stored under \"" + st.target + "\", found nothing stored");
    int whole = 0;
    std::size_t used = 0;
    bool isNumber = false;
    // The expected value counts as a number only if stoi uses all of it: "12" does, while "12abc",
    // plain words and numbers too large for an int are compared as text.
    try {
        whole = std::stoi(st.value, &used);
        isNumber = used == st.value.size();
    } catch (...) {
    }
    if (isNumber) {
        // INT_MIN is passed as the fallback, and getting it back is read as "stored, but not as a
        // whole number"; the message then shows the stored text instead.
        int found = eng::PlayerPrefs::GetInt(st.target, INT_MIN);
        if (found == whole) return true;
        std::string shownAs = found == INT_MIN ? "the text \"" + eng::PlayerPrefs::GetString(st.target) + "\""
                                               : std::to_string(found);
        return fail(st, "expected " + st.value + " stored under \"" + st.target + "\", found " + shownAs);
    }
    // Text has to match exactly, including case and spaces.
    std::string found = eng::PlayerPrefs::GetString(st.target, "");
    return found == st.value ||
           fail(st, "expected \"" + st.value + "\" stored under \"" + st.target + "\", found \"" + found + "\"");
}

// mudsnow: the game's entry point. Reads the command line and runs what it asks for.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/PlayRunner.hpp"
#include "app/PlayScript.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "app/RaceRunner.hpp"
#include "app/desktop/DesktopRunner.hpp"
#include "platform/render/Desktop.hpp"
#include "app/UiDumpSchedule.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Paths.hpp"
#include "platform/input/Input.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "scenes/DemoScene.hpp"
#include "scenes/GameScenes.hpp"
#include "replay/RaceRecording.hpp"
#include "replay/ReplayFile.hpp"
#include "replay/ReplayPace.hpp"
#include "state/GameConstants.hpp"

// Under the sanitizers (test builds) a fault the sanitizer finds, a stack overflow included, exits with its
// own status instead of 1, which means bad data; options given in the environment still win.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "exitcode=70"; }
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
extern "C" const char* __ubsan_default_options() { return "exitcode=70"; }
#endif

namespace {

const auto startedAt = std::chrono::steady_clock::now();

// The simulated outside services read data/sdk.json, then the --ads overrides; a damaged file stops here
// with its message rather than at the first advert.
// A mistake in --ads is the player's command line, not the game's data: a usage error.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void configureServices(const CommandLine& cl) {
    eng::SdkSettings settings = eng::SdkSettings::load();
    try {
        settings = settings.withOverrides(cl.ads);
    } catch (const eng::DataError& e) {
        throw UsageError(e.what());
    }
    eng::SdkRuntime::get().configure(settings);
}

int runDemo(const CommandLine& cl) {
    eng::Engine engine;
    configureServices(cl);
    DemoScene::registerIn(engine);
    eng::Application::runStartHooks();
    std::printf("demo: %g game seconds, seed %llu\n", cl.seconds, static_cast<unsigned long long>(cl.seed));
    if (!engine.loadSceneNow(DemoScene::name)) return 1;
    HeadlessRunner runner(engine, cl.seed);
    long frames = runner.run(cl.seconds);
    engine.quit();
    std::printf("demo: done after %ld frames\n", frames);
    return 0;
}

void quietLog(const CommandLine& cl) {
    // Progress lines go to stdout; with --json only the result does, and the log stays off. Otherwise the
    // developer log would drown the race in its chatter: only warnings and errors, unless --log asks.
    if (cl.json)
        eng::Debug::setEcho(false);
    else
        eng::Debug::setEcho(true, cl.log ? eng::LogLevel::Info : eng::LogLevel::Warning);
}

/// Writes what the race asked to keep, after its result has been printed; a place that cannot be written
/// is said plainly and makes the exit status 4, the race itself having run.
int writeOutputs(const CommandLine& cl, const RaceRunner::Result& r, nlohmann::json* j) {
    int status = 0;
    auto written = [&](const char* what, const std::string& file, const std::optional<std::string>& error) {
        if (error) {
            std::fprintf(stderr, "mudsnow: %s\n", error->c_str());
            status = 4;
        } else if (!cl.json) {
            std::printf("%s written to %s\n", what, file.c_str());
        }
        if (j) (*j)[what] = error ? nlohmann::json{{"file", file}, {"error", *error}} : nlohmann::json{{"file", file}};
    };
    if (!cl.record.empty() && r.replay) written("replay", cl.record, r.replay->save(cl.record));
    if (!cl.chart.empty() && r.chart) written("chart", cl.chart, r.chart->save(cl.chart));
    return status;
}

int finish(const CommandLine& cl, RaceRunner& runner, const RaceRunner::Result& r, nlohmann::json extra = {}) {
    nlohmann::json j;
    if (cl.json) {
        j = runner.json(r);
        for (auto& [k, v] : extra.items()) j[k] = v;
    } else {
        std::fputs(runner.report(r).c_str(), stdout);
    }
    int status = writeOutputs(cl, r, cl.json ? &j : nullptr);
    if (cl.json) std::printf("%s\n", j.dump().c_str());
    std::fflush(stdout);
    return status ? status : r.decided ? 0 : 3;
}

/// The window for a run, or nothing (with a message) when there is no display or no OpenGL 3.3: the run
/// then goes on headless. `what` says what runs instead.
std::unique_ptr<DesktopRunner> openWindow(eng::Engine& engine, const CommandLine& cl, const char* instead) {
    if (cl.headless) return nullptr;
    DesktopRunner::Options wo = DesktopRunner::Options::from(cl);
    wo.startedAt = startedAt;
    auto window = std::make_unique<DesktopRunner>(engine, wo);
    window->say = [](const std::string& line) { std::fprintf(stderr, "mudsnow: %s\n", line.c_str()); };
    std::string error;
    if (!window->open(error)) {
        std::fprintf(stderr, "mudsnow: %s\nmudsnow: %s\n", error.c_str(), instead);
        return nullptr;
    }
    eng::Application::headless = false;
    // Every race finished in the window is kept among the recent replays in the data folder; a replay being
    // watched keeps nothing (runReplay turns it off again).
    RaceRecording::keepFinished = true;
    RaceRecording::seed = cl.seed;
    return window;
}

/// Without a window and without UI dumps nobody ever sees the scene: work that only changes its look is
/// left out (the race itself runs exactly the same).
void unwatchedUnlessShown(const CommandLine& cl, const DesktopRunner* window) {
    eng::Application::unwatched = !window && cl.uiDumps.empty();
}

/// A race's frames go through the window: its events and frame time before each, the picture after.
void inWindow(RaceRunner::Options& o, DesktopRunner* window) {
    if (!window) return;
    o.pace = [window](double& dt) { return window->pace(dt); };
    o.shown = [window] { window->shown(); };
}

/// After a race in the window: the profile's line, or the player looks at the result until they close it.
int afterWindowedRace(const CommandLine& cl, DesktopRunner* window, int status) {
    if (!window) return status;
    if (cl.profileFrames > 0) {
        const DesktopRunner::Profile& p = window->profile();
        std::printf("%s\n", cl.json ? p.json().c_str() : p.line().c_str());
        return p.frames > 0 ? 0 : 3;
    }
    if (!window->closed() && !window->limited() && !cl.autopilot) window->drive(24 * 3600.0);
    return window->closed() && status == 3 ? 0 : status;
}

int runRace(const CommandLine& cl) {
    eng::Engine engine;
    configureServices(cl);
    quietLog(cl);
    std::unique_ptr<DesktopRunner> window = openWindow(engine, cl, "running the race headless instead");
    unwatchedUnlessShown(cl, window.get());
    UiDumpSchedule dumps(engine, cl);
    RaceRunner::Options o{cl.mode, cl.level, cl.bike, cl.rider, cl.seed, cl.autopilot};
    o.record = !cl.record.empty();
    o.chart = !cl.chart.empty();
    o.camera = cl.camera;
    o.skill = cl.skill;
    inWindow(o, window.get());
    RaceRunner runner(engine, o);
    RaceRunner::Result r = runner.run([&](const std::string& line) {
        if (!cl.json) std::printf("%s\n", line.c_str());
    });
    int status = cl.profileFrames > 0 && window ? 0 : finish(cl, runner, r);
    status = afterWindowedRace(cl, window.get(), status);
    std::string problems;
    if (!dumps.finish(problems)) {
        std::fprintf(stderr, "mudsnow: %s", problems.c_str());
        return 4;
    }
    return status;
}

int runReplay(const CommandLine& cl) {
    ReplayFile::Decoded loaded = ReplayFile::load(cl.replayFile);
    if (auto* e = std::get_if<ReplayFile::Error>(&loaded)) {
        std::fprintf(stderr, "mudsnow: %s: refused: %s\n", cl.replayFile.c_str(), e->reason.c_str());
        return 5;
    }
    const ReplayFile& rec = std::get<ReplayFile>(loaded);
    if (auto why = rec.incompatibility(MUDSNOW_VERSION, ReplayFile::fingerprintOf(eng::Paths::contentDir()))) {
        std::fprintf(stderr, "mudsnow: %s: %s\n", cl.replayFile.c_str(), why->c_str());
        return 5;
    }
    // A replay is watched, not raced: it runs against a save of its own, so it pays no coins and unlocks
    // nothing in the player's.
    eng::PrivateDataDir scratch("replay");
    eng::Engine engine;
    configureServices(cl);
    quietLog(cl);
    std::unique_ptr<DesktopRunner> window = openWindow(engine, cl, "playing the replay headless instead");
    unwatchedUnlessShown(cl, window.get());
    RaceRecording::keepFinished = false;
    RaceRunner::Options o{rec.mode, rec.level, rec.bike, rec.rider, rec.seed, false};
    o.playerName = rec.playerName;
    o.playback = &rec;
    o.chart = !cl.chart.empty();
    o.camera = cl.camera;
    inWindow(o, window.get());
    // Watched in the window: P or Space pauses, 1 to 4 pick 0.5x, 1x, 2x or 4x, Page Down and Page Up step slower and faster.
    ReplayPace watch;
    if (window) {
        o.pace = [w = window.get(), &watch, held = std::vector<bool>(8, false)](double& dt) mutable {
            if (!w->pace(dt)) return false;
            using K = eng::KeyCode;
            const K keys[] = {K::P, K::Space, K::Alpha1, K::Alpha2, K::Alpha3, K::Alpha4, K::PageDown, K::PageUp};
            for (std::size_t i = 0; i < 8; ++i) {
                const bool down = eng::Input::GetKey(keys[i]);
                if (down && !held[i]) {
                    if (i < 2) watch.togglePause();
                    else if (i < 6) watch.speed = ReplayPace::kSpeeds[i - 2];
                    else if (i == 6) watch.slower();
                    else watch.faster();
                }
                held[i] = down;
            }
            return true;
        };
        o.playbackPace = [&watch](double real, std::span<const double> upcoming) {
            return watch.framesFor(real, upcoming);
        };
        o.redraw = [w = window.get()] { w->desktop().redraw(); };
    }
    RaceRunner runner(engine, o);
    RaceRunner::Result r = runner.run([&](const std::string& line) {
        if (!cl.json) std::printf("%s\n", line.c_str());
    });
    std::string differs = RaceRunner::differences(rec, r);
    if (!cl.json) {
        if (differs.empty())
            std::puts("replay: played to the recorded result");
        else
            std::printf("replay: did NOT play to the recorded result: %s\n", differs.c_str());
    }
    int status = finish(cl, runner, r, {{"matchesRecording", differs.empty()}, {"difference", differs}});
    return status ? status : differs.empty() ? (r.decided ? 0 : 3) : 6;
}

int runPlay(const CommandLine& cl) {
    std::string error;
    auto script = PlayScript::load(cl.script, error);
    if (!script) {
        std::fprintf(stderr, "mudsnow: %s\n", error.c_str());
        return 1;
    }
    eng::Engine engine;
    configureServices(cl);
    eng::Debug::setEcho(true, cl.log ? eng::LogLevel::Info : eng::LogLevel::Warning);
    std::unique_ptr<DesktopRunner> window = openWindow(engine, cl, "playing the script headless instead");
    unwatchedUnlessShown(cl, window.get());
    RaceRecording::keepFinished = false;  // a script's races are checks, not the player's to keep
    UiDumpSchedule dumps(engine, cl);
    PlayRunner::Options po{cl.seed, cl.clock};
    if (window) {
        DesktopRunner* w = window.get();
        po.pace = [w](double& dt) { return w->pace(dt); };
        po.shown = [w] { w->shown(); };
    }
    PlayRunner runner(engine, po);
    int status = runner.run(*script, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    std::printf("play: %s; %.1f s of game time in %.2f s\n", status == 0 ? "every step held" : "stopped",
                runner.gameSeconds, runner.wallSeconds);
    std::string problems;
    if (!dumps.finish(problems)) {
        std::fprintf(stderr, "mudsnow: %s", problems.c_str());
        return status != 0 ? status : 4;
    }
    return status;
}

/// The game in the window from the first scene of the build list, until the window is closed.
int runGame(const CommandLine& cl) {
    eng::Engine engine;
    configureServices(cl);
    std::unique_ptr<DesktopRunner> window = openWindow(engine, cl, "no window; running the headless demo instead");
    if (!window) return runDemo(cl);
    GameScenes::registerAll(engine);
    eng::Application::runStartHooks();
    HeadlessRunner seeded(engine, cl.seed);
    engine.requestScene(0);
    window->drive(24 * 3600.0);
    engine.quit();
    if (cl.profileFrames > 0) std::printf("%s\n", cl.json ? window->profile().json().c_str() : window->profile().line().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = CommandLine::parse(args, error);
    if (!cl) {
        std::fprintf(stderr, "mudsnow: %s\n\n%s", error.c_str(), CommandLine::usage().c_str());
        return 2;
    }
    eng::Debug::setEcho(true);
    try {
        GameConstants::loadStoreLinks();
        switch (cl->command) {
            case CommandLine::Command::Help:
                std::fputs(CommandLine::usage().c_str(), stdout);
                return 0;
            case CommandLine::Command::Version:
                std::printf("mudsnow %s\n", MUDSNOW_VERSION);
                return 0;
            case CommandLine::Command::Demo:
                return runDemo(*cl);
            case CommandLine::Command::Race:
                return runRace(*cl);
            case CommandLine::Command::Play:
                return runPlay(*cl);
            case CommandLine::Command::Replay:
                return runReplay(*cl);
            case CommandLine::Command::Game:
                return cl->headless ? runDemo(*cl) : runGame(*cl);
        }
    } catch (const UsageError& e) {
        std::fprintf(stderr, "mudsnow: %s\n\n%s", e.what(), CommandLine::usage().c_str());
        return 2;
    } catch (const eng::DataError& e) {
        std::fprintf(stderr, "mudsnow: bad data: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        // Anything else a loader can raise (out of memory on an absurd file, a library's own error) is
        // still bad data for the player: a message, never an abort.
        std::fprintf(stderr, "mudsnow: bad data: %s\n", e.what());
        return 1;
    }
    return 0;
}

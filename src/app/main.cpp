// mudsnow: the game's entry point. Reads the command line and runs what it asks for.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/PlayRunner.hpp"
#include "app/PlayScript.hpp"
#include "app/RaceRunner.hpp"
#include "app/UiDumpSchedule.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "scenes/DemoScene.hpp"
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

int runRace(const CommandLine& cl) {
    eng::Engine engine;
    configureServices(cl);
    // Progress lines go to stdout; with --json only the result does, and the log stays off. Otherwise the
    // developer log would drown the race in its chatter: only warnings and errors, unless --log asks.
    if (cl.json)
        eng::Debug::setEcho(false);
    else
        eng::Debug::setEcho(true, cl.log ? eng::LogLevel::Info : eng::LogLevel::Warning);
    UiDumpSchedule dumps(engine, cl);
    RaceRunner runner(engine, {cl.mode, cl.level, cl.bike, cl.rider, cl.seed, cl.autopilot});
    RaceRunner::Result r = runner.run([&](const std::string& line) {
        if (!cl.json) std::printf("%s\n", line.c_str());
    });
    if (cl.json)
        std::printf("%s\n", runner.json(r).dump().c_str());
    else
        std::fputs(runner.report(r).c_str(), stdout);
    std::string problems;
    if (!dumps.finish(problems)) {
        std::fprintf(stderr, "mudsnow: %s", problems.c_str());
        return 4;
    }
    return r.decided ? 0 : 3;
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
    if (!cl.headless) std::puts("play: no desktop window in this build yet; playing headless");
    UiDumpSchedule dumps(engine, cl);
    PlayRunner runner(engine, {cl.seed, cl.clock});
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
            case CommandLine::Command::Game:
                // The desktop front end comes later; until then the game's main job is the headless demo.
                std::puts("mudsnow: no desktop front end in this build yet; running the headless demo");
                return runDemo(*cl);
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

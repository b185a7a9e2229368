#pragma once
/// The `mudsnow` command line: what to run and with which options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class Command { Game, Demo, Race, Play, Replay, Help, Version };
    Command command = Command::Game;
    // race: the choices a player makes in the menus (0 = not given; the race then uses the default).
    int mode = 0;       ///< --mode 1 (muddy) or 2 (snow)
    int level = 0;      ///< --level 1..16
    int bike = 1;       ///< --bike 1..10
    int rider = 1;      ///< --rider 1..10
    bool autopilot = false;  ///< --autopilot rides the player's bike
    std::optional<float> skill;  ///< --skill S, the autopilot's skill 0..1 (default: the data's)
    bool json = false;       ///< --json prints the result as one JSON object
    bool log = false;        ///< --log echoes every developer log line (a race shows only warnings and errors)
    bool headless = false;
    std::uint64_t seed = 1;
    double seconds = 5.0;
    std::string ads;  ///< --ads KEY=VALUE,... for the simulated ad services
    std::string script;      ///< play: --script FILE, the steps to play
    std::optional<double> clock;  ///< play: --clock T, the calendar's time at launch (seconds since the epoch)
    int width = 1280, height = 720;  ///< --size WxH: the screen the UI is laid out on (and the window)
    bool sizeGiven = false;          ///< --size was given (else the window opens at its stored size)
    /// --ui-dump FILE [--at S]: the shown widgets written as JSON lines at game time S (default 0).
    struct UiDumpRequest {
        std::string file;
        double at = 0;
    };
    std::vector<UiDumpRequest> uiDumps;
    // The window (ignored by headless runs).
    bool fullscreen = false;  ///< --fullscreen
    bool fixedStep = false;   ///< --fixed-step: 1/60 s frames as headless runs have them, whatever the clock says
    struct Shot {
        std::string file;
        double at = 0;  ///< game seconds
    };
    std::vector<Shot> screenshots;  ///< --screenshot FILE [--at S]...
    double quitAfter = 0;           ///< --quit-after S game seconds (0 = run on)
    int profileFrames = 0;          ///< --profile-frames N
    int renderScale = 0;            ///< --render-scale P: percent of the window the 3D scene is drawn at (0 = stored)
    std::string record;      ///< race: --record FILE writes the race as a replay
    std::string chart;       ///< race, replay: --chart FILE.svg draws the race
    std::string camera;      ///< race, replay: --camera follow|orbit watches the race from a spectator camera
    std::string replayFile;  ///< replay: the recording to play

    /// Reads the arguments; on a usage error returns nothing and sets `error`.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

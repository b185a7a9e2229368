#pragma once
/// One race straight into the race scene, as `mudsnow race` runs it: the player's choices set as the menus
/// would, the adverts and analytics started, the race stepped headless (the autopilot riding if asked)
/// until it is decided, and then on behind the level-complete panel until every opponent is home or a
/// minute has passed. Reports progress as it goes and gives the result.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/RaceChart.hpp"
#include "replay/ReplayFile.hpp"

namespace eng {
class Engine;
}

class RaceRunner {
public:
    struct Options {
        int mode = 1, level = 1, bike = 1, rider = 1;
        std::uint64_t seed = 1;
        bool autopilot = false;
        std::string playerName = "Me";        ///< the name the main menu would have stored
        bool record = false;                  ///< keep the race as a replay in the result
        bool chart = false;                   ///< keep what a chart of the race needs in the result
        const ReplayFile* playback = nullptr; ///< play this recording's frames and inputs instead of riding
        std::string camera{};                 ///< "follow" or "orbit": watch from a spectator camera too
        /// Called before each frame with the frames run so far (tests use it to act in the middle of a race).
        std::function<void(long frame)> beforeFrame{};
        std::optional<float> skill{};  ///< the autopilot's skill, when not the data's
        /// Ends the app after the race (false: the engine runs on, as for a player who races again).
        bool quitAfter = true;
        /// The window's part of each frame (absent headless). `pace` runs first: it takes the window's events
        /// and may set the frame's length (the real frame time); false ends the race there (the window was
        /// closed, the run's time is up). `shown` runs after the frame, to put it on the screen.
        std::function<bool(double& dt)> pace{};
        std::function<void()> shown{};
        /// Watching a replay in the window: how many of the upcoming recorded frames (their game-time
        /// steps, next first) to step for the real time `pace` gave; 0 while paused, when `redraw` shows the
        /// same picture again. Absent: one recorded frame per picture.
        std::function<std::size_t(double realSeconds, std::span<const double> upcoming)> playbackPace{};
        std::function<void()> redraw{};
    };
    struct Standing {
        int place = 0;
        std::string name;
        std::string time;  ///< "m:ss" as the racer's clock shows it
        float seconds = 0; ///< the racer's clock exactly
        bool player = false;
    };
    struct Opponent {
        std::string name;
        bool finished = false;
        bool knockedOut = false;  ///< shot out of the race
        float progress = 0;  ///< share of the course covered, 0..1
    };
    struct Result {
        bool decided = false;  ///< the race ran to a result
        bool won = false;
        std::optional<int> place;  ///< the player's, when the player finished
        std::vector<Standing> standings;
        std::vector<Opponent> opponents;
        int kills = 0;  ///< opponents and soldiers destroyed
        int coinsPaid = 0;
        int unlockedBefore = 0, unlockedAfter = 0;  ///< the mode's unlock counter
        bool progressSaved = false;  ///< every change to the progress is durable on disk
        std::string progressNote;    ///< why it is not, when the store is kept in memory
        double decidedAt = -1;  ///< race time at which the result was shown
        double simulatedSeconds = 0, wallSeconds = 0;
        std::optional<ReplayFile> replay;  ///< with `record`
        std::optional<RaceChart> chart;    ///< with `chart`
        /// Playing back: the race wanted more frames or inputs than were recorded.
        bool playbackRanOut = false;
        std::optional<float> skill;  ///< the autopilot's, when it rode
    };

    RaceRunner(eng::Engine& engine, Options options);
    /// Runs the race; `say` gets each progress line.
    Result run(const std::function<void(const std::string&)>& say);

    /// The result as a person reads it: the standings table and the outcome.
    std::string report(const Result& r) const;
    /// How a played-back race's result differs from what was recorded (empty when it is the same).
    static std::string differences(const ReplayFile& recorded, const Result& played);
    /// The result as one JSON object.
    nlohmann::json json(const Result& r) const;

private:
    struct Watch;
    void setUp();
    ReplayFile recording(const Result& r) const;
    Options options_;
    eng::Engine& engine_;
};

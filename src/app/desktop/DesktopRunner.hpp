#pragma once
/// The game in a window: opens the desktop front end on an engine and runs its frames — the real frame
/// time (capped) or, when asked, the headless runner's fixed 1/60 s frames — with screenshots at given game
/// times, a time to quit, and frame profiling. `mudsnow race` without --headless and `mudsnow` with no
/// command run through here.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"

namespace eng {
class Desktop;
class Engine;
}  // namespace eng

class DesktopRunner {
public:
    struct Options {
        int width = 0, height = 0;  ///< 0: the stored size
        bool fullscreen = false;
        bool fixedStep = false;
        std::vector<CommandLine::Shot> screenshots;
        double quitAfter = 0;
        int profileFrames = 0;
        int renderScale = 0;  ///< percent; 0: the stored choice
        std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
        /// Where the real frame time is read: the steady clock, unless a test gives a clock of its own.
        std::function<std::chrono::steady_clock::time_point()> now;
        static Options from(const CommandLine& cl);
    };
    /// Figures of a profiled run, per frame on average.
    struct Profile {
        int frames = 0, width = 0, height = 0;
        double fps = 0, gameMs = 0, submitMs = 0, gpuWaitMs = 0;
        double submitCpuMs = 0;  ///< this thread's CPU time within the submission (the rest waits on the driver)
        /// Its parts: inside the driver's calls (a software driver's vertex and set-up work) and ours.
        double submitDriverMs = 0, submitOwnMs = 0;
        double triangles = 0, drawCalls = 0;
        double firstFrameSeconds = -1;  ///< from the start of the program to the first frame shown
        std::string line() const;
        std::string json() const;
    };

    DesktopRunner(eng::Engine& engine, Options options);
    ~DesktopRunner();
    /// Opens the window; false and a message on failure (no display, no OpenGL 3.3, bad data).
    bool open(std::string& error);
    eng::Desktop& desktop() { return *desktop_; }

    /// The window's part before a frame: takes the events, sets the frame's length (the real frame time,
    /// capped, unless the step is fixed) and says whether to run it (false: the window was closed, the app
    /// quits, --quit-after is reached or the profiled frames are drawn).
    bool pace(double& dt);
    /// The window's part after a frame: screenshots due, the frame shown, profiling.
    void shown();
    /// Runs frames (pace, step, shown) until `seconds` of frames have passed or `pace` says stop.
    void drive(double seconds);
    /// Why the frames stopped: the player closed the window.
    bool closed() const { return closed_; }
    /// Whether the run should end after its main job (a time to quit or profiling was asked for).
    bool limited() const { return options_.quitAfter > 0 || options_.profileFrames > 0; }
    const Profile& profile() const { return profile_; }
    /// Called after each frame is shown (scripted runs and tests act on the window here).
    std::function<void(long frame)> afterFrame;
    /// Said to the player (screenshots saved, the window closed).
    std::function<void(const std::string&)> say;

private:
    void takeScreenshots();
    eng::Engine& engine_;
    Options options_;
    std::unique_ptr<eng::Desktop> desktop_;
    std::vector<bool> taken_;
    bool closed_ = false;
    bool done_ = false;  // quit-after reached or the profile drawn
    long frame_ = 0;
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
    bool shownFirst_ = false;
    int profiled_ = 0;
    double sums_[8] = {};
    std::chrono::steady_clock::time_point profileStart_;
    Profile profile_;
};

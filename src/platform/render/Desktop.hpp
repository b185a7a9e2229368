#pragma once
/// The desktop front end of one engine: the window, the renderer drawing at the engine's render moment,
/// the screen layers on top, device input into the engine, and the window keys (F11 fullscreen, F12
/// screenshot into the data folder, F1 developer overlay). Window size, fullscreen and volume are kept in
/// the preference store. Knows nothing of the game: the app decides what runs in it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/InputCapture.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/ScreenLayers.hpp"
#include "platform/render/Screenshot.hpp"
#include "platform/render/Window.hpp"

namespace eng {

class AudioOutput;
class DevOverlay;
class UiRenderer;
class Engine;

/// Preference keys of the window.
struct WindowPrefs {
    static constexpr const char* width = "windowWidth";
    static constexpr const char* height = "windowHeight";
    static constexpr const char* fullscreen = "windowFullscreen";
    static constexpr const char* volume = "audioVolume";  ///< percent, 0..100
    static constexpr const char* renderScale = "renderScale";  ///< percent of the window the 3D scene is drawn at
};

/// CPU time of the last frame, split.
struct FrameTimes {
    double gameMs = 0;    ///< the engine's frame without drawing
    double submitMs = 0;  ///< issuing the draw calls (world and layers), wall clock
    /// The CPU time this thread spent on it (the part above that is not waiting for the driver's threads),
    /// split into the time inside the driver's calls (where a software driver does the GPU's work on this
    /// thread) and ours.
    CpuSplit submitCpu;
    CpuSplit scene, layers;  ///< its parts: the 3D scene, the screen layers
    double audioCpuMs = 0;  ///< bringing the sound up to date after it (not part of the submission)
    double gpuWaitMs = 0; ///< waiting for the frame to be shown (the GPU, vsync)
    double totalMs = 0;
};

class Desktop {
public:
    struct Options {
        std::optional<int> width, height;  ///< unset: the stored size, else 1280×720
        std::optional<bool> fullscreen;    ///< unset: the stored choice
        std::optional<int> renderScale;    ///< percent, 25..100; unset: the stored choice, else render.json's
        bool vsync = true;
        /// Wait for the GPU to finish each frame (frame profiling), so the split is honest.
        bool finishEachFrame = false;
    };

    /// Opens the window and hooks the renderer into the engine's frame; nothing and a message on failure.
    static std::unique_ptr<Desktop> open(Engine& engine, const Options& options, std::string& error);
    ~Desktop();

    /// Takes the waiting events (input, window keys, resizes). False once the player closed the window.
    bool pumpEvents();
    /// Shows the frame the engine just drew (call after `Engine::step`).
    void present();
    /// Draws the engine's current state again without stepping it (a paused replay), for `present`.
    void redraw() { render(); }
    /// The frame the engine just drew, read back (between `Engine::step` and `present`).
    Pixels capture() const;
    /// Asks for the next presented frame to be saved at `file`.
    void screenshotNext(std::filesystem::path file);
    /// Where F12 saves: the data folder's screenshots/ with the date and time in the name.
    static std::filesystem::path screenshotPath();

    ScreenLayers& layers() { return layers_; }
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    AudioOutput& audio() { return *audio_; }
    InputCapture& input() { return input_; }
    const RenderStats& stats() const { return stats_; }
    const FrameTimes& times() const { return times_; }
    bool overlayShown() const;
    const DevOverlay& overlay() const { return *overlay_; }
    void showOverlay(bool on);
    /// Called with each line the desktop wants the player to see (screenshot saved, errors).
    std::function<void(const std::string&)> say;
    /// Keeps the window's size and fullscreen choice (and the volume) in the preference store.
    void storePreferences();

private:
    explicit Desktop(Engine& engine);
    void render();
    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DevOverlay> overlay_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<UiRenderer> ui_;
    InputCapture input_;
    ScreenLayers layers_;
    RenderStats stats_;
    FrameTimes times_;
    bool finish_ = false;
    bool renderScaleChosen_ = false;  ///< stored only once chosen, so a new default in render.json reaches players
    bool closed_ = false;
    bool rendered_ = false;
    std::optional<std::filesystem::path> pendingShot_;
    std::chrono::steady_clock::time_point frameStart_;
    double lastSubmit_ = 0, lastAudio_ = 0;
    CpuSplit lastScene_, lastLayers_;
};

}  // namespace eng

#pragma once
/// The developer overlay (F1), drawn with Dear ImGui over everything: the frame's time split, triangles and
/// draw calls, the loaded scenes' object tree (each object's components, active state and world position),
/// the world lines game code asked for this frame (a racer's line to its track point), and a checkbox for
/// each switch the scene's components offer (DevFlags: ShowLine turns those lines on).
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace eng {

class Engine;
class Window;
struct FrameTimes;
struct RenderStats;
struct ViewInfo;

class DevOverlay {
public:
    explicit DevOverlay(Window& window);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    /// Passes an event to the overlay; true when the overlay took it (the game should not see it).
    bool handle(const SDL_Event& e);
    void draw(Engine& engine, const FrameTimes& times, const RenderStats& stats, const ViewInfo& view);
    bool shown() const { return shown_; }
    void show(bool on);
    /// Lines drawn in the last frame (tests read it).
    int linesDrawn() const { return linesDrawn_; }
    /// Where the checkbox of a developer switch was last drawn (its centre, in the window's pixels); false when
    /// it was not drawn in the last frame.
    bool switchAt(std::string_view name, float& x, float& y) const;

private:
    struct SwitchBox {
        std::string name;
        float x = 0, y = 0;
    };
    Window& window_;
    bool shown_ = false;
    int linesDrawn_ = 0;
    std::vector<SwitchBox> switches_;
    struct Pointer {
        bool known = false;
        float x = 0, y = 0;
    } pointer_;  // where the mouse's last event put it
};

}  // namespace eng

#pragma once
/// The desktop window with its OpenGL 3.3 core context (SDL2, functions loaded through libepoxy): resizable,
/// fullscreen on request, vsync on unless asked otherwise. SDL's headers stay in the .cpp.
#include <memory>
#include <string>

#include "platform/render/PointerSpace.hpp"

namespace eng {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Mud & Snow";
};

class Window {
public:
    /// Opens the window, or gives nothing and a message a player can act on (no display, no OpenGL 3.3).
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Shows the frame just drawn.
    void swap();
    /// Drawable size in pixels.
    int width() const;
    int height() const;
    /// The window's size in its own units against its drawable pixels, for placing the pointer.
    PointerSpace pointerSpace() const;
    /// Size of the window when not fullscreen (what the preference store keeps).
    int windowedWidth() const { return windowedW_; }
    int windowedHeight() const { return windowedH_; }
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void setVsync(bool on);
    /// The window was resized by the player or the system: remember the windowed size.
    void resized();
    /// "OpenGL 4.5 (Core Profile) Mesa 22.3.6, llvmpipe" or the like.
    /// Whether the GL driver draws on the CPU (Mesa's llvmpipe, softpipe or swrast): every pixel costs CPU time.
    bool softwareRenderer() const;
    std::string describeContext() const;
    /// SDL's window and GL context, for the developer overlay's backend.
    void* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }
    /// The SDL window id, to match window events.
    unsigned id() const;

private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int windowedW_ = 1280, windowedH_ = 720;
};

}  // namespace eng

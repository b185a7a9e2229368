/*
 * Opens an SDL window with an OpenGL context and answers questions about its size, mode and
 * driver. Window::open is the way in: it starts SDL's video, creates window and context, checks
 * the version and hands over the owner, or gives null with a reason in error. The other methods
 * work on the two stored handles, and the destructor releases them.
 */
#include "platform/render/Window.hpp"

// The context is asked for as 3.3 core; Mesa's software renderer answers with a newer core profile, which
// is fine. Anything older than 3.3 is refused here with a message, so the renderer never meets a context
// that lacks what its shaders need.

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/render/DriverTime.hpp"

namespace eng {

namespace {
// The header stores the handles as void* to keep SDL's types out, so calls cast back here.
SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }
}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<Window> w(new Window());
    w->windowedW_ = o.width;
    w->windowedH_ = o.height;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!w->window_) {
        error = std::string("could not open a window with OpenGL (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->fullscreen_ = o.fullscreen;
    w->context_ = SDL_GL_CreateContext(sdl(w->window_));
    if (!w->context_) {
        error = std::string("this machine has no OpenGL 3.3 core profile (") + SDL_GetError() + ")";
        return nullptr;  // the destructor closes the window
    }
    // SDL has made the new context current, which this query needs. The version comes as major
    // times ten plus minor: 45 means 4.5, split by / 10 and % 10 for the message.
    if (epoxy_gl_version() < 33) {
        error = "this machine's OpenGL is version " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + "; the game needs 3.3";
        return nullptr;
    }
    w->setVsync(o.vsync);
    return w;
}

// The context goes before its window. Either handle may be null when open gave up halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::swap() {
    DriverTime::Scope driver;
    SDL_GL_SwapWindow(sdl(window_));
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    return h;
}

// On a high-DPI screen the two sizes differ: a 1280x720 window may have 2560x1440 pixels.
PointerSpace Window::pointerSpace() const {
    PointerSpace p;
    SDL_GetWindowSize(sdl(window_), &p.windowWidth, &p.windowHeight);
    SDL_GL_GetDrawableSize(sdl(window_), &p.drawableWidth, &p.drawableHeight);
    return p;
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    // The flag changes only when SDL succeeds, so a refused switch leaves fullscreen() telling the
    // actual mode.
    if (SDL_SetWindowFullscreen(sdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::setVsync(bool on) {
    // Adaptive vsync first where the driver has it, plain vsync otherwise.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // With vsync on, this is reached only after the driver refused -1.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::resized() {
    // Otherwise the desktop's size would overwrite the windowed one.
    if (fullscreen_) return;
    SDL_GetWindowSize(sdl(window_), &windowedW_, &windowedH_);
}

std::string Window::describeContext() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + ", " + str(GL_RENDERER);
}

// Looks for a known CPU renderer's name anywhere in the driver's string; no string counts as
// hardware.
bool Window::softwareRenderer() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    if (!s) return false;
    const std::string name(reinterpret_cast<const char*>(s));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

unsigned Window::id() const { return SDL_GetWindowID(sdl(window_)); }

}  // namespace eng

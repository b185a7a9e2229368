#pragma once
/// Turns the desktop's devices into the engine's input, through `VirtualInput` only: the keyboard (arrows or
/// WASD steer, throttle and brake; Space boosts; R puts the bike back on its wheels; Esc is the back key),
/// the mouse and touch screens (the pointer and touches, in pixels from the bottom-left corner, as the UI's
/// hit testing reads them) and game controllers, plugged in or out at any time (left stick steers, right
/// trigger throttle, left trigger brake, A boost, B or X hand brake, Y reset, Start or Back the back key).
/// SDL's headers stay in the .cpp; events come in as SDL_Event pointers.
#include <map>
#include <set>
#include <vector>

#include "platform/input/Input.hpp"
#include "platform/render/PointerSpace.hpp"

union SDL_Event;

namespace eng {

class InputCapture {
public:
    InputCapture();
    ~InputCapture();
    InputCapture(const InputCapture&) = delete;
    InputCapture& operator=(const InputCapture&) = delete;

    /// Takes one SDL event, placing pointer and touches in `space`'s drawable pixels. Returns whether the
    /// event was input (false for anything else).
    bool handle(const SDL_Event& e, const PointerSpace& space);
    /// Writes this frame's state into the engine's virtual-input layer; call once before each frame.
    void apply();
    /// Lets go of everything (the window lost focus).
    void releaseAll();
    int controllers() const { return static_cast<int>(pads_.size()); }

private:
    void key(int sdlKey, bool down);
    std::set<KeyCode> keys_;           // engine keys held by the keyboard
    std::set<int> physical_;           // SDL keycodes held
    struct Pad {
        void* controller = nullptr;
        float stickX = 0, throttle = 0, brake = 0;
        bool boost = false, handBrake = false, reset = false, back = false;
    };
    std::map<int, Pad> pads_;          // by joystick instance id
    Vector3 mouse_;
    float mouseDx_ = 0, mouseDy_ = 0, scrollX_ = 0, scrollY_ = 0;
    bool mouseButtons_[3] = {false, false, false};
    std::vector<Touch> touches_;
};

}  // namespace eng

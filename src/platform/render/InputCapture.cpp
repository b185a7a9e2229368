/*
 * Gathers SDL events into held state between frames and hands that state to `VirtualInput` once a
 * frame. `handle` only records: keys, mouse buttons and controller values stay until an event
 * changes them, while mouse motion, scrolling and touch movement add up. `apply` mixes the
 * keyboard with the controllers, writes the result out, then clears the sums and moves the touches
 * on, so a frame's events must go through `handle` before it. `releaseAll` drops what is held
 * without waiting for the release events.
 */
#include "platform/render/InputCapture.hpp"

// Keyboard keys map to the engine's key codes one to one, with the game's controls laid on top: Space
// holds the boost (the game's Shift), R is the game's reset-bike key. Axes mix the keyboard and every
// controller; a controller's stick has a dead zone so a resting stick does not steer. Touches keep their
// phases across frames: Began for the frame they start, Moved or Stationary after, Ended for one frame.

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A share of the stick's or trigger's full travel.
constexpr float kDeadZone = 0.15f;

// What lies past the dead zone is stretched back to 0..1, so the value grows from zero at the
// zone's edge instead of jumping to 0.15. A raw 16384 is about 0.5 and gives (0.5 − 0.15) / 0.85,
// about 0.41. The lowest raw value, −32768, comes out just beyond −1, which the `min` cuts off.
float axisValue(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    float a = std::abs(v);
    if (a < kDeadZone) return 0;
    return std::copysign(std::min(1.0f, (a - kDeadZone) / (1.0f - kDeadZone)), v);
}

// Letters and digits go by their distance from the first one, so `KeyCode` must keep A to Z and
// Alpha0 to Alpha9 in unbroken order: SDLK_d is three past SDLK_a and becomes A + 3.
KeyCode engineKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        default: return KeyCode::None;
    }
}

}  // namespace

InputCapture::InputCapture() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

InputCapture::~InputCapture() {
    // The controllers are closed while their subsystem is still up.
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Records the key twice: as SDL names it, for the steering and driving axes in `apply`, and as the
// engine names it, for the per-key states. The SDL set is written first, so it also tracks keys
// that have no engine code.
void InputCapture::key(int sdlKey, bool down) {
    if (down) physical_.insert(sdlKey);
    else physical_.erase(sdlKey);
    KeyCode k = engineKey(sdlKey);
    // R puts the bike back on its wheels (the game's own key for that is G).
    if (sdlKey == SDLK_r) k = KeyCode::G;
    if (k == KeyCode::None) return;
    if (down) keys_.insert(k);
    else keys_.erase(k);
}

// Returns true for input that changes nothing as well, such as a key repeat or an event from a
// controller that is not open; false means only that the event is of another kind.
bool InputCapture::handle(const SDL_Event& e, const PointerSpace& space) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) return true;
            key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger, seen again as a mouse
            mouse_ = space.toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            {
                Vector2 d = space.toPixelDelta(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                // Summed, because several motion events can arrive before the next `apply`: moves
                // of 3 and 5 pixels reach the game as 8.
                mouseDx_ += d.x;
                mouseDy_ += d.y;
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            // The order is that of Mouse0 to Mouse2, not SDL's, which counts the middle button
            // before the right. Other buttons give −1 and change no button state, though the
            // pointer still moves to where they were pressed.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (b >= 0) mouseButtons_[b] = e.type == SDL_MOUSEBUTTONDOWN;
            mouse_ = space.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            return true;
        }
        case SDL_MOUSEWHEEL:
            scrollX_ += static_cast<float>(e.wheel.x);
            scrollY_ += static_cast<float>(e.wheel.y);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = static_cast<int>(e.tfinger.fingerId);
            Vector2 p = space.fingerToPixels(e.tfinger.x, e.tfinger.y);
            auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
            if (e.type == SDL_FINGERDOWN) {
                // A second press from a finger already tracked is ignored, so an id stands in the
                // list once.
                if (it == touches_.end()) touches_.push_back({id, p, {}, TouchPhase::Began});
            } else if (it != touches_.end()) {
                // Adds this step to those since the last `apply`, and so must run before
                // `position` is replaced. A finger going from x = 100 to 104 and then 110 has a
                // delta of 4, then 4 + 110 − 104 = 10.
                it->deltaPosition = {it->deltaPosition.x + p.x - it->position.x, it->deltaPosition.y + p.y - it->position.y};
                it->position = p;
                // Lifting the finger overrides the other phases, while a move leaves Began in
                // place so that the game still sees the touch start.
                if (e.type == SDL_FINGERUP) it->phase = TouchPhase::Ended;
                else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index; in the other controller events it is the joystick's
            // instance id, the key of `pads_`.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (c) {
                int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // Opening a controller that is already open only raises SDL's reference count, so
                // the extra handle is closed again.
                if (pads_.count(id)) SDL_GameControllerClose(c);
                else pads_[id].controller = c;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
                // The controller's stick and buttons go with its entry, so nothing it held at the
                // moment of unplugging lasts into the next `apply`.
                pads_.erase(it);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            if (it == pads_.end()) return true;
            Pad& p = it->second;
            float v = axisValue(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p.stickX = v;
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) p.throttle = std::max(0.0f, v);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) p.brake = std::max(0.0f, v);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(e.cbutton.which);
            if (it == pads_.end()) return true;
            Pad& p = it->second;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: p.boost = down; break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_X: p.handBrake = down; break;
                case SDL_CONTROLLER_BUTTON_Y: p.reset = down; break;
                case SDL_CONTROLLER_BUTTON_START:
                case SDL_CONTROLLER_BUTTON_BACK: p.back = down; break;
                default: break;
            }
            return true;
        }
        default:
            return false;
    }
}

void InputCapture::apply() {
    auto held = [&](std::initializer_list<int> ks) {
        for (int k : ks)
            if (physical_.count(k)) return true;
        return false;
    };
    // Opposite keys cancel out to 0, and holding both keys of one direction still counts as 1.
    float steer = (held({SDLK_RIGHT, SDLK_d}) ? 1.0f : 0.0f) - (held({SDLK_LEFT, SDLK_a}) ? 1.0f : 0.0f);
    float drive = (held({SDLK_UP, SDLK_w}) ? 1.0f : 0.0f) - (held({SDLK_DOWN, SDLK_s}) ? 1.0f : 0.0f);
    bool boost = held({SDLK_SPACE}), handBrake = false, reset = false, back = false;
    for (auto& [id, p] : pads_) {
        // Sources are added up and clamped below: the right arrow with a stick at 0.4 gives 1.4,
        // sent as 1, and against a stick at −0.4 it gives 0.6.
        steer += p.stickX;
        drive += p.throttle - p.brake;
        boost = boost || p.boost;
        handBrake = handBrake || p.handBrake;
        reset = reset || p.reset;
        back = back || p.back;
    }
    VirtualInput::SetAxis("Horizontal", std::clamp(steer, -1.0f, 1.0f));
    VirtualInput::SetAxis("Vertical", std::clamp(drive, -1.0f, 1.0f));
    VirtualInput::SetButton("Jump", handBrake);
    // Writes released keys as well as held ones, so letting go reaches the engine. The mouse codes
    // are skipped because `keys_` does not hold them; they follow from `mouseButtons_`.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        auto code = static_cast<KeyCode>(k);
        if (code == KeyCode::Mouse0 || code == KeyCode::Mouse1 || code == KeyCode::Mouse2) continue;
        bool down = keys_.count(code) > 0;
        // Controller buttons are laid over the keyboard's state, so either one keeps the key down.
        // Space arrives here as LeftShift and is also reported as itself.
        if (code == KeyCode::LeftShift) down = down || boost;
        if (code == KeyCode::G) down = down || reset;
        if (code == KeyCode::Escape) down = down || back;
        VirtualInput::SetKey(code, down);
    }
    VirtualInput::SetKey(KeyCode::Mouse0, mouseButtons_[0]);
    VirtualInput::SetKey(KeyCode::Mouse1, mouseButtons_[1]);
    VirtualInput::SetKey(KeyCode::Mouse2, mouseButtons_[2]);
    VirtualInput::SetMousePosition(mouse_);
    VirtualInput::SetAxis("Mouse X", mouseDx_);
    VirtualInput::SetAxis("Mouse Y", mouseDy_);
    VirtualInput::SetAxis("Mouse ScrollWheel", scrollY_);
    VirtualInput::SetScroll({scrollX_, scrollY_});
    VirtualInput::SetTouches(touches_);
    // Cleared once handed over, or the same motion would count again in the next frame. The
    // pointer's position stays.
    mouseDx_ = mouseDy_ = scrollX_ = scrollY_ = 0;
    // What the frame has now seen moves on: ended touches go, new ones stand until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void InputCapture::releaseAll() {
    keys_.clear();
    physical_.clear();
    for (auto& [id, p] : pads_) {
        void* c = p.controller;
        // Resets the held values but keeps the handle, which is still needed to close the
        // controller.
        p = Pad{};
        p.controller = c;
    }
    mouseButtons_[0] = mouseButtons_[1] = mouseButtons_[2] = false;
    // Marked rather than erased, so the next `apply` shows the game the cancelled touches once and
    // then removes them.
    for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
}

}  // namespace eng

/*
 * Answers input queries from snapshots held in InputState. VirtualInput changes only `written`,
 * while the getters read `frame` and compare it with `last` to find presses and releases. A value
 * set here is therefore not seen by a getter until it has reached `frame`.
 */
#include "platform/input/Input.hpp"

#include <cmath>

#include "platform/input/InputState.hpp"

namespace eng {

namespace {
InputState& st() { return InputState::get(); }
std::size_t idx(KeyCode k) { return static_cast<std::size_t>(k); }
bool held(const InputState::Values& v, std::string_view name) {
    // Looks up without inserting, so a name nobody wrote counts as not held.
    auto it = v.buttons.find(name);
    return it != v.buttons.end() && it->second;
}
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

float Input::GetAxis(std::string_view name) {
    auto& axes = st().frame.axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}
bool Input::GetButton(std::string_view name) { return held(st().frame, name); }
// Down means held in `frame` but not in `last`, so a button kept down reports it for one snapshot
// only.
bool Input::GetButtonDown(std::string_view name) { return held(st().frame, name) && !held(st().last, name); }
bool Input::GetButtonUp(std::string_view name) { return !held(st().frame, name) && held(st().last, name); }
bool Input::GetKey(KeyCode key) { return st().frame.keys[idx(key)]; }
bool Input::GetKeyDown(KeyCode key) { return st().frame.keys[idx(key)] && !st().last.keys[idx(key)]; }
bool Input::GetKeyUp(KeyCode key) { return !st().frame.keys[idx(key)] && st().last.keys[idx(key)]; }
Vector3 Input::mousePosition() { return st().frame.mouse; }
Vector2 Input::mouseScrollDelta() { return st().frame.scroll; }
int Input::touchCount() { return static_cast<int>(st().frame.touches.size()); }
Touch Input::GetTouch(int i) {
    auto& t = st().frame.touches;
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(i)] : Touch{};
}
Vector3 Input::acceleration() { return st().frame.acceleration; }
bool Input::anyKeyDown() {
    auto& s = st();
    // Keeps the keys set now and clear before; holding A while pressing B leaves just B.
    return (s.frame.keys & ~s.last.keys).any();
}
// Numbers other than 1 and 2 fall back to Mouse0.
KeyCode Input::mouseKey(int b) { return b == 1 ? KeyCode::Mouse1 : b == 2 ? KeyCode::Mouse2 : KeyCode::Mouse0; }

// Non-finite values from a source are treated as 0 so nothing downstream ever sees them.
void VirtualInput::SetAxis(std::string_view name, float value) {
    st().written.axes.insert_or_assign(std::string(name), finiteOrZero(value));
}
void VirtualInput::SetButton(std::string_view name, bool h) { st().written.buttons.insert_or_assign(std::string(name), h); }
void VirtualInput::SetKey(KeyCode key, bool h) { st().written.keys[idx(key)] = h; }
void VirtualInput::SetMousePosition(Vector3 p) { st().written.mouse = p.isFinite() ? p : Vector3{}; }
void VirtualInput::SetScroll(Vector2 d) { st().written.scroll = {finiteOrZero(d.x), finiteOrZero(d.y)}; }
void VirtualInput::SetTouches(std::vector<Touch> touches) { st().written.touches = std::move(touches); }
// The fallback is 1 g straight down, not a zero vector.
void VirtualInput::SetAcceleration(Vector3 a) { st().written.acceleration = a.isFinite() ? a : Vector3{0, -1, 0}; }
// Resets only `written`; `frame` still holds the old buttons, so their release can show up as an
// ordinary change.
void VirtualInput::Clear() { st().written = InputState::Values{}; }

}  // namespace eng

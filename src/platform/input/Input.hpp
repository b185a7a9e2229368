#pragma once
/// What the player is pressing, read by game code once per frame: named axes ("Horizontal", "Vertical",
/// "Mouse X", "Mouse Y", "Mouse ScrollWheel"), named buttons ("Jump"), keys, the pointer and touches.
/// Values are a snapshot taken at the start of each frame, so "pressed this frame" means the same to every
/// reader. The desktop front end, on-screen controls and scripts all write through `VirtualInput`.
#include <string_view>
#include <vector>

#include "platform/math/Vector3.hpp"

namespace eng {

enum class KeyCode {
    None, Escape, Space, Return, Backspace, Tab, UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Mouse0, Mouse1, Mouse2, PageUp, PageDown, Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Axis value in -1..1 (scroll and mouse axes may exceed it); 0 for an axis nobody wrote.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button) { return GetKey(mouseKey(button)); }
    static bool GetMouseButtonDown(int button) { return GetKeyDown(mouseKey(button)); }
    static bool GetMouseButtonUp(int button) { return GetKeyUp(mouseKey(button)); }
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    /// Device tilt for the tilt-steering mode (x right, y up, z forward), in g.
    static Vector3 acceleration();
    static bool anyKeyDown();

private:
    static KeyCode mouseKey(int button);
};

/// The writing side: every source of input goes through here.
class VirtualInput {
public:
    static void SetAxis(std::string_view name, float value);
    static void SetButton(std::string_view name, bool held);
    static void SetKey(KeyCode key, bool held);
    static void SetMousePosition(Vector3 p);
    static void SetScroll(Vector2 delta);
    static void SetTouches(std::vector<Touch> touches);
    static void SetAcceleration(Vector3 a);
    /// Releases everything (a new script step, a lost window focus).
    static void Clear();
};

}  // namespace eng

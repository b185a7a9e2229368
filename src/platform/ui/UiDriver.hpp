#pragma once
/// Works the widgets of the loaded scenes as a finger would, for tests and scripted runs: finds a widget
/// by object path ("Canvas/PausePanel/Resume") or by name, and presses it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.hpp"
#include "platform/ui/Rect.hpp"

namespace eng {

class GameObject;

class UiDriver {
public:
    /// Presses the button; false (and a log line naming it) when it is not shown or not interactable.
    static bool press(std::string_view pathOrName);
    static bool pointerDown(std::string_view pathOrName);
    static bool pointerUp(std::string_view pathOrName);
    static bool setSlider(std::string_view pathOrName, float value);
    /// Whether an object of that path or name is shown (active in the hierarchy).
    static bool isShown(std::string_view pathOrName);
    /// Whether an object of that path or name is in the loaded scenes at all, shown or not.
    static bool exists(std::string_view pathOrName);
    /// The text of a text widget, or "" when there is none.
    static std::string text(std::string_view pathOrName);
    /// A finger taps the screen at `point` (pixels, origin top-left) and lifts there: whatever is on top
    /// takes it, as it would on glass. Gives the path of the object that took the press ("" for nothing,
    /// or when a panel, a full-screen advert or a not-interactable button swallowed it).
    static std::string pressAt(Vector2 point);
    /// What a press at `point` would land on, without pressing ("" for nothing).
    static std::string hitAt(Vector2 point);
    /// The screen rect of a shown widget; an empty rect when it is not shown.
    static Rect rectOf(std::string_view pathOrName);
    /// Paths of every button that could be pressed now.
    static std::vector<std::string> pressable();
    /// The object of that path or name: a shown one before a hidden one; null when there is none.
    static GameObject* find(std::string_view pathOrName);
};

}  // namespace eng

#pragma once
/// Sends the pointer and the touches to the widgets under them, as a finger on glass works them:
/// - a press goes to the topmost shown, interactable widget under it (UiLayout::hitTest); a panel in front
///   takes it instead of what lies behind;
/// - a pointer widget (a held pedal) hears the press at once and the release wherever the finger lifts;
/// - a button is pressed when the finger lifts still over it;
/// - a slider follows the finger across its rect while held.
/// Each frame it reads the engine's input (mouse button 0 and the touches); tests and scripts can also send
/// presses straight at screen points. Points are screen pixels, origin top-left, y down.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class Button;
class Engine;
class GameObject;
class PointerEvents;
class Slider;

class EventSystem {
public:
    /// The mouse's pointer id; touches use their finger ids.
    static constexpr int kMouse = -1;
    /// Something drawn over every canvas (a full-screen advert) that takes presses before the widgets do.
    /// It answers whether it took the press at that point.
    using Cover = std::function<bool(Vector2 point, bool down)>;

    explicit EventSystem(Engine& engine);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// The event system of the current engine.
    static EventSystem& get();

    /// A finger goes down at `point`; gives the object that took it (nullptr: nothing, or a cover did).
    GameObject* pointerDown(int pointerId, Vector2 point);
    void pointerMove(int pointerId, Vector2 point);
    /// A finger lifts; gives the button pressed by it, if any.
    Button* pointerUp(int pointerId, Vector2 point);
    /// Whether that pointer is down now.
    bool held(int pointerId) const;
    /// Whether a finger is down on that object now (a button drawn pressed).
    bool pressing(const GameObject& object) const;

    /// Adds (or replaces, by name) a cover; covers added later are asked first.
    void addCover(std::string name, Cover cover);
    void removeCover(const std::string& name);

    /// Reads the mouse and the touches of this frame's input and sends what changed (run at frame start).
    void readInput();

private:
    struct Press {
        int id = 0;
        Vector2 at;
        Handle<GameObject> target;
        Handle<Button> button;
        Handle<Slider> slider;
        Handle<PointerEvents> pointer;
        bool covered = false;  // taken by a cover: the widgets never hear of it
        bool fromInput = false;  // a touch of the input's list, lifted when it leaves the list
    };
    Press* find(int id);
    void slide(Press& p, Vector2 point);

    Engine& engine_;
    int hook_ = 0;
    std::vector<Press> presses_;
    std::vector<std::pair<std::string, Cover>> covers_;
    bool mouseWasDown_ = false;
};

}  // namespace eng

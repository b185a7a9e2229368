#pragma once
/// The engine-wide input service behind `Input` and `VirtualInput`: written values, and the snapshot of
/// this frame and the last one.
#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.hpp"

namespace eng {

class Engine;

class InputState {
public:
    explicit InputState(Engine& engine);
    ~InputState();

    struct Values {
        std::map<std::string, float, std::less<>> axes;
        std::map<std::string, bool, std::less<>> buttons;
        std::bitset<static_cast<std::size_t>(KeyCode::Count)> keys;
        Vector3 mouse;
        Vector2 scroll;
        std::vector<Touch> touches;
        Vector3 acceleration{0, -1, 0};
    };
    Values written;  ///< what the sources have set so far
    Values frame;    ///< snapshot of this frame
    Values last;     ///< snapshot of the previous frame

    /// Takes the snapshot; run at every frame start.
    void beginFrame();
    static InputState& get();

private:
    Engine& engine_;
    int hook_ = 0;
};

}  // namespace eng

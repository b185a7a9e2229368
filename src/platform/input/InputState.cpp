#include "platform/input/InputState.hpp"

#include "platform/core/Engine.hpp"

namespace eng {

InputState::InputState(Engine& engine) : engine_(engine) {
    hook_ = engine.addFrameStartHook([this] { beginFrame(); });
}

InputState::~InputState() = default;  // the engine drops its hooks with itself

void InputState::beginFrame() {
    last = std::move(frame);
    frame = written;
    written.scroll = {};  // scroll is a per-frame delta
}

InputState& InputState::get() { return Engine::current().service<InputState>(); }

}  // namespace eng

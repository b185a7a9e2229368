#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"

using namespace eng;

namespace {
struct HookState {
    Engine* engine;
    std::vector<std::string> ran;
    bool added = false;
};
}  // namespace

// A service made on first use inside another service's frame-start work registers its own hook while the
// hooks are running; the running hook must survive the hook list growing under it. (The hook captures one
// pointer, so it sits inside the list's own storage, where a regrowth would pull it away.)
TEST(FrameHookTest, HookMayRegisterHooksWhileRunning) {
    Engine engine;
    HookState state{&engine, {}};
    HookState* s = &state;
    engine.addFrameStartHook([s] {
        if (!s->added) {
            s->added = true;
            for (int i = 0; i < 16; ++i) s->engine->addFrameStartHook([s] { s->ran.push_back("late"); });
        }
        s->ran.push_back("first");
    });
    engine.step(1.0 / 60);
    ASSERT_FALSE(state.ran.empty());
    EXPECT_EQ(state.ran.front(), "first");
    state.ran.clear();
    engine.step(1.0 / 60);
    EXPECT_EQ(state.ran.size(), 17u);
}

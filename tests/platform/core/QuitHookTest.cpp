#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"

using namespace eng;

namespace {

std::vector<std::string> g_order;

struct QuitProbe : Component {
    void OnApplicationQuit() override { g_order.push_back("component"); }
};

}  // namespace

// Services that report the app's exit (analytics) subscribe a function; it must run once, after the
// components' own quitting notices, so their reports come first.
TEST(QuitHookTest, RunsOnceAfterEveryComponentNotice) {
    Engine engine;
    g_order.clear();
    Application::addQuitHook([] { g_order.push_back("hook"); });
    engine.registerScene("S", [](Scene& s) { s.CreateGameObject("probe").AddComponent<QuitProbe>(); });
    engine.loadSceneNow("S");
    engine.step(1.0 / 60);
    engine.quit();
    engine.quit();
    EXPECT_EQ(g_order, (std::vector<std::string>{"component", "hook"}));
}

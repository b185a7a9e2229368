#include <SDL.h>

#include <algorithm>

#include "DesktopFixture.hpp"
#include "platform/core/Engine.hpp"
#include "platform/sdk/AnalyticsLog.hpp"

namespace {

SDL_Event keyDown(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.state = SDL_PRESSED;
    return e;
}

// A player resizes the window, switches fullscreen on and off and closes the window in the middle of a
// race: nothing crashes, the app quits as it should, and what was saved before is still there, with the
// window's size kept for the next start.
TEST_F(DesktopTest, ResizeFullscreenAndCloseDuringARaceLoseNothing) {
    eng::PlayerPrefs::SetInt(GameConstants::currency, 1234);
    eng::PlayerPrefs::SetInt(GameConstants::unlockKey(1), 5);
    eng::PlayerPrefs::Save();
    DesktopRunner::Options o;
    o.fixedStep = true;
    long lastFrame = -1;
    bool fullscreenBetween = false;
    WindowedRace race = windowedRace(1, 1, o, 480, 270, [&](DesktopRunner& w) {
        w.afterFrame = [&w, &lastFrame, &fullscreenBetween](long n) {
            lastFrame = n;
            if (n == 90) fullscreenBetween = w.desktop().window().fullscreen();
            SDL_Window* win = static_cast<SDL_Window*>(w.desktop().window().sdlWindow());
            if (n == 30) SDL_SetWindowSize(win, 640, 360);
            if (n == 60 || n == 120) {
                SDL_Event e = keyDown(SDLK_F11);
                SDL_PushEvent(&e);
            }
            if (n == 150) SDL_SetWindowSize(win, 800, 450);
            if (n == 200) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };
    });
    ASSERT_TRUE(race.window);
    EXPECT_TRUE(race.window->closed());
    EXPECT_TRUE(fullscreenBetween) << "F11 switches fullscreen on";
    EXPECT_EQ(lastFrame, 200) << "the window closed at the next frame";
    EXPECT_TRUE(race.engine->quitting());
    EXPECT_FALSE(race.result.decided);
    race.window.reset();  // stores the window's preferences as the app does on its way out
    race.engine.reset();
    fresh();
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency, 0), 1234);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::unlockKey(1), 0), 5);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(eng::WindowPrefs::width, 0), 800);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(eng::WindowPrefs::height, 0), 450);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(eng::WindowPrefs::fullscreen, -1), 0) << "toggled on and off again";
}

// The race started in the window as `mudsnow race` starts it, and the player closes the window: the app's
// exit is reported by the race controller (play time, then its exit line) and by the ad facade, whose
// start hook the app registered by itself.
TEST_F(DesktopTest, ClosingTheWindowInARaceReportsBothExitLines) {
    DesktopRunner::Options o;
    o.fixedStep = true;
    WindowedRace race = windowedRace(1, 1, o, 320, 180, [](DesktopRunner& w) {
        w.afterFrame = [&w](long n) {
            if (n != 240) return;
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            close.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(w.desktop().window().sdlWindow()));
            SDL_PushEvent(&close);
        };
    });
    ASSERT_TRUE(race.window);
    EXPECT_TRUE(race.window->closed());
    EXPECT_FALSE(race.result.decided);
    std::vector<std::string> ids;
    for (auto& e : eng::AnalyticsLog::read(eng::AnalyticsService::file()).events)
        if (e.value("kind", "") == "design") ids.push_back(e["id"].get<std::string>());
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[ids.size() - 3], "GamePlay:MinutesPlayed:GreaterThanZero:1");  // 4 s of racing
    EXPECT_EQ(ids[ids.size() - 2], "GameExitted:GamePlay:1");
    EXPECT_EQ(ids[ids.size() - 1], "GameExitted:GamePlay:1");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "GameExitted:GamePlay:1"), 2) << "each reports once";
}

}  // namespace

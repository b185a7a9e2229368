/*
 * Pushes made-up Escape presses and releases into SDL's event queue while a windowed race runs,
 * and looks at the pause panel and the time scale some frames after each press. Pushing and
 * sampling both happen in the after-frame hook, keyed on the frame number. The expectations run
 * once the race has returned, on the two samples kept outside the hook.
 */
#include <SDL.h>

#include "DesktopFixture.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "race/GamePlayManager.hpp"

namespace {

SDL_Event escape(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Esc on the window's keyboard is the race's back key: the first press pauses the race under the pause
// panel, the next resumes it.
TEST_F(DesktopTest, EscOnTheKeyboardPausesAndResumesTheRace) {
    struct Seen {
        bool panel = false;
        // No real sample is expected to read -1, so a frame that was never reached fails the time
        // scale checks.
        float timeScale = -1;
    };
    Seen paused, resumed;
    WindowedRace race = windowedRace(1, 1, fixedUntil(2), 480, 270, [&](DesktopRunner& w) {
        w.afterFrame = [&](long n) {
            auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
            if (!gpm) return;
            // Each press is released two frames later, before the next press, and sampled ten
            // frames after it: 20, 22, 30, then 60, 62, 70.
            if (n == 20 || n == 60) {
                SDL_Event e = escape(true);
                SDL_PushEvent(&e);
            }
            if (n == 22 || n == 62) {
                SDL_Event e = escape(false);
                SDL_PushEvent(&e);
            }
            Seen now{gpm->pausePanel && gpm->pausePanel->activeInHierarchy(), eng::Time::timeScale()};
            if (n == 30) paused = now;
            if (n == 70) resumed = now;
        };
    });
    ASSERT_TRUE(race.window);
    EXPECT_TRUE(paused.panel);
    EXPECT_EQ(paused.timeScale, 0);
    EXPECT_FALSE(resumed.panel);
    EXPECT_EQ(resumed.timeScale, 1);
}

}  // namespace

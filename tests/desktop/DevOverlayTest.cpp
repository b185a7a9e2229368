// The developer overlay (F1) in a windowed race: a racer's line to its track point, asked for by the
// racer's ShowLine, drawn in magenta on the screen while the overlay is open, and nowhere else.
#include <SDL.h>

#include <cmath>
#include <map>
#include <optional>

#include "DesktopFixture.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/DevOverlay.hpp"
#include "race/GamePlayManager.hpp"
#include "race/TrackPoint.hpp"

namespace {

// A left click as the player makes it: the pointer moves there, the button goes down (and, held for no
// longer than a frame, is up again on the next).
void click(float x, float y) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = static_cast<int>(x);
    m.motion.y = static_cast<int>(y);
    SDL_PushEvent(&m);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    SDL_PushEvent(&e);
}

void pressKey(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

// The line's own colour; the scene's pinks and purples (a painted car, a lamp) stay well below it.
bool magenta(const eng::Pixels& p, int x, int y) {
    int r, g, b;
    p.at(x, y, r, g, b);
    return r > 220 && b > 220 && g < 60;
}

double distanceToSegment(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// One picture of the window as it is shown, with where the player's line to its track point lands.
struct Shot {
    eng::Pixels pixels;
    bool ends = false;  ///< both ends of the line are in front of the camera
    float ax = 0, ay = 0, bx = 0, by = 0;
    int near = 0, elsewhere = 0;  ///< magenta pixels within 4 px of the line, and the others

    void count() {
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                if (!magenta(pixels, x, y)) continue;
                (ends && distanceToSegment(x, y, ax, ay, bx, by) <= 4 ? near : elsewhere) += 1;
            }
    }
    double length() const { return ends ? std::hypot(bx - ax, by - ay) : 0; }
};

TEST_F(DesktopTest, TheOverlayDrawsTheTrackPointLinesThatAreAskedFor) {
    // What is on at each picture: the player's ShowLine (every other racer's stays off) and the overlay.
    // At 270 the overlay's ShowLine checkbox is clicked instead, which switches every racer's line on.
    struct Step {
        bool showLine, overlay;
    };
    const std::map<long, Step> steps = {{240, {true, false}}, {250, {true, true}}, {260, {false, true}}, {270, {false, true}}};
    constexpr long kClickAt = 270;
    bool boxShown = false;
    std::map<long, Shot> shots;
    TrackPoint* playerLine = nullptr;
    GamePlayManager* gpm = nullptr;
    bool collectingWhileClosed = true;
    std::optional<long> capturing;  // the step whose picture the next frame takes

    WindowedRace race = windowedRace(1, 1, fixedUntil(4.8), 960, 540, [&](DesktopRunner& w) {
        eng::Desktop* d = &w.desktop();
        // Reads the picture back after every layer, the overlay included: what the player sees.
        d->layers().add(eng::ScreenLayers::kDeveloper + 1, "test capture", [&, d](const eng::ScreenFrame&) {
            if (!capturing || !gpm || !playerLine) return;
            Shot s;
            s.pixels = d->capture();
            const auto& view = d->renderer().lastView();
            s.ends = view.project(gpm->player->transform().position(), s.ax, s.ay) &&
                     view.project(playerLine->trackPoint->transform().position(), s.bx, s.by);
            s.count();
            shots[*capturing] = std::move(s);
            capturing.reset();
        });
        w.afterFrame = [&, d](long n) {
            if (!gpm) {
                gpm = eng::Object::FindObjectOfType<GamePlayManager>();
                if (gpm && gpm->player) playerLine = gpm->player->GetComponent<TrackPoint>();
            }
            // Settings made after frame n hold from frame n + 1; the picture is taken at frame n + 3.
            for (const auto& [at, step] : steps) {
                if (n == at && at != kClickAt) {
                    if (playerLine) playerLine->ShowLine = step.showLine;
                    if (step.overlay != d->overlayShown()) pressKey(SDLK_F1);
                }
                if (n == at + 2) capturing = at;
            }
            float bx = 0, by = 0;
            if (n == kClickAt - 2 && d->overlay().switchAt("ShowLine", bx, by)) {
                boxShown = true;
                click(bx, by);
            }
            if (n == 245) collectingWhileClosed = eng::Debug::collectingLines();
        };
    });
    ASSERT_TRUE(race.window);
    ASSERT_TRUE(playerLine);
    ASSERT_EQ(shots.size(), steps.size());

    const Shot& closed = shots.at(240);
    const Shot& open = shots.at(250);
    const Shot& openWithoutLine = shots.at(260);
    EXPECT_FALSE(collectingWhileClosed) << "nothing is collected for a closed overlay";
    EXPECT_EQ(closed.near + closed.elsewhere, 0) << "the closed overlay draws no line";
    ASSERT_TRUE(open.ends);
    ASSERT_GT(open.length(), 12) << "the racer and its track point land too close together to see a line";
    EXPECT_GT(open.near, open.length()) << "the player's line is drawn along its whole length";
    EXPECT_EQ(open.elsewhere, 0) << "only the player's line was asked for";
    EXPECT_EQ(openWithoutLine.near + openWithoutLine.elsewhere, 0) << "no line once ShowLine is off";

    // The checkbox: every racer's ShowLine on, and the player's line on the screen again.
    ASSERT_TRUE(boxShown) << "the open overlay offers a ShowLine checkbox";
    const Shot& clicked = shots.at(kClickAt);
    for (TrackPoint* racer : eng::Object::FindObjectsOfType<TrackPoint>()) EXPECT_TRUE(racer->ShowLine) << racer->gameObject().name;
    EXPECT_GT(clicked.near, clicked.length()) << "the checkbox brought the player's line back";
}

}  // namespace

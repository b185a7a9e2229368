#include <epoxy/gl.h>

#include <cmath>

#include "DesktopFixture.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Time.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/render/RenderLook.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDriver.hpp"
#include "platform/ui/UiLayout.hpp"
#include "replay/GhostGap.hpp"
#include "replay/GhostRider.hpp"
#include "replay/ReplayLibrary.hpp"

namespace {

eng::Pixels draw(eng::Engine& engine, eng::Desktop& d, bool withLayers = false) {
    return drawnFrame(engine, d, withLayers);
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb px(const eng::Pixels& p, int x, int y) {
    int r, g, b;
    p.at(x, y, r, g, b);
    return {double(r), double(g), double(b)};
}
double apart(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace

// The best run of level 1 rides 0.4 s ahead of the player as a ghost: on screen it is a see-through blend
// of its colour over the world behind it (not the world alone, not a solid bike), and at the first
// checkpoint the HUD shows the player 0.4 s behind it.
TEST_F(DesktopTest, TheGhostIsDrawnSeeThroughAndTheHudShowsTheGapAtACheckpoint) {
    // The run to beat: the same ride, its path and checkpoint times moved two path samples (0.4 s)
    // earlier, so the ghost is that much ahead of the bike all the way.
    std::optional<ReplayFile> best;
    {
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner::Options ro{1, 1, 1, 1, 1, true};
        ro.record = true;
        // Its first half minute is all the ghost rides here.
        ro.pace = [](double&) { return eng::Time::timeSinceLevelLoad() < 30; };
        RaceRunner runner(engine, ro);
        best = runner.run([](const std::string&) {}).replay;
    }
    ASSERT_TRUE(best && best->ghost.size() > 10 && !best->checkpointTimes.empty());
    best->place = 1;
    best->standings = {{"Me", "0:30", 30.0f, true}};
    const int lead = 2;
    const double ahead = lead / ReplayFile::kGhostRate;
    best->ghost.erase(best->ghost.begin(), best->ghost.begin() + lead);
    for (double& t : best->checkpointTimes) t = std::max(0.0, t - ahead);
    fresh();
    ASSERT_TRUE(ReplayLibrary(dir).offerBest(*best));
    const double firstCheckpoint = best->checkpointTimes.front() + ahead;
    fresh();

    // Up to just past the checkpoint in the window; the pictures of the first seconds are left undrawn, to
    // save the test's time (drawing only reads the race).
    const double until = firstCheckpoint + 0.5;
    WindowedRace race = windowedRace(1, 1, fixedUntil(until), 640, 360, [until](DesktopRunner& w) {
        eng::Engine::current().setRenderHook([&w, until] {
            if (eng::Time::timeSinceLevelLoad() > until - 2) w.desktop().redraw();
        });
    });
    ASSERT_TRUE(race.window);
    eng::Engine& engine = *race.engine;
    eng::Desktop& d = race.window->desktop();

    // The player reads the race's objective and the first hint away, as anyone would in the first seconds;
    // then the gap, with its sign and value, stands on the HUD.
    for (const char* button : {"Objective Dialog/Dialog Box/OK", "Got It"}) {
        if (eng::UiDriver::isShown(button)) {
            EXPECT_TRUE(eng::UiDriver::press(button)) << button;
        }
    }
    auto* gap = eng::Object::FindObjectOfType<GhostGap>();
    ASSERT_TRUE(gap && gap->text);
    ASSERT_FALSE(gap->gaps.empty()) << "no checkpoint passed by " << firstCheckpoint + 0.5 << " s";
    EXPECT_NEAR(gap->gaps.front(), ahead, 0.02);
    EXPECT_EQ(gap->text->text, "+0.4 s");
    const eng::UiLayout::Widget* shown = nullptr;
    for (const auto& w : eng::UiLayout::get().widgets(640, 360))
        if (w.text == gap->text) shown = &w;
    ASSERT_TRUE(shown) << "the gap's text is laid out on the HUD";
    eng::Pixels withGap = draw(engine, d, true);
    gap->text->text = "";
    eng::Pixels withoutGap = draw(engine, d, true);
    int ink = 0;
    for (int y = std::max(0, int(shown->rect.y)); y < std::min(360, int(shown->rect.y + shown->rect.height)); ++y)
        for (int x = std::max(0, int(shown->rect.x)); x < std::min(640, int(shown->rect.x + shown->rect.width)); ++x)
            ink += apart(px(withGap, x, y), px(withoutGap, x, y)) > 60;
    EXPECT_GT(ink, 20) << "no ink where the gap stands";

    // The ghost: its frame see-through, the world without it, and the same ghost drawn solid.
    auto* rider = eng::Object::FindObjectOfType<GhostRider>();
    ASSERT_TRUE(rider);
    eng::GameObject& ghost = rider->gameObject();
    auto* look = ghost.GetComponent<eng::MeshRenderer>();
    ASSERT_TRUE(look);
    float sx = 0, sy = 0;
    ASSERT_TRUE(d.renderer().lastView().project(ghost.transform().position(), sx, sy));
    ASSERT_TRUE(sx > 0 && sx < 640 && sy > 0 && sy < 360) << "the ghost is off screen at " << sx << "," << sy;
    ASSERT_TRUE(eng::RenderLook::load().material(look->material).seeThrough);
    const eng::Color colour = look->color;
    const double alpha = colour.a;
    ASSERT_TRUE(alpha > 0.1 && alpha < 0.9) << alpha;

    // Without shadows, so the opaque ghost's shadow does not read as the ghost, and at full size, so no
    // scaled-up pixel mixes the ghost's edge with the world behind it.
    d.renderer().shadows = false;
    d.renderer().renderScale = 1;
    eng::Pixels seeThrough = draw(engine, d);
    ghost.SetActive(false);
    eng::Pixels behind = draw(engine, d);
    ghost.SetActive(true);
    look->color = eng::Color(colour.r, colour.g, colour.b, 1.0f);
    eng::Pixels opaque = draw(engine, d);

    // Around the ghost only: the weather's drops fall anew with every picture.
    int covered = 0, blended = 0;
    Rgb mix{}, expected{};
    for (int y = std::max(0, int(sy) - 50); y < std::min(360, int(sy) + 50); ++y)
        for (int x = std::max(0, int(sx) - 50); x < std::min(640, int(sx) + 50); ++x) {
            const Rgb o = px(opaque, x, y), b = px(behind, x, y), s = px(seeThrough, x, y);
            if (apart(o, b) < 90) continue;  // not the ghost, or the ghost's colour close to the world's there
            ++covered;
            mix.r += s.r, mix.g += s.g, mix.b += s.b;
            expected.r += alpha * o.r + (1 - alpha) * b.r;
            expected.g += alpha * o.g + (1 - alpha) * b.g;
            expected.b += alpha * o.b + (1 - alpha) * b.b;
            blended += apart(s, b) > 10 && apart(s, o) > 10;
        }
    ASSERT_GT(covered, 40) << "the opaque ghost covers too little of the screen to judge";
    EXPECT_GT(blended, covered * 8 / 10) << "the ghost's pixels are the world's or an opaque bike's";
    EXPECT_NEAR(mix.r / covered, expected.r / covered, 8);
    EXPECT_NEAR(mix.g / covered, expected.g / covered, 8);
    EXPECT_NEAR(mix.b / covered, expected.b / covered, 8);
}

#include <cmath>

#include "DesktopFixture.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/RenderLook.hpp"
#include "race/GamePlayManager.hpp"

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
    double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

Mean mean(const eng::Pixels& p, int x0, int y0, int x1, int y1) {
    Mean m;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int r, g, b;
            p.at(x, y, r, g, b);
            m.r += r, m.g += g, m.b += b;
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

double spread(const eng::Pixels& p) {
    Mean m = mean(p, 0, 0, p.width, p.height);
    double s = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            int r, g, b;
            p.at(x, y, r, g, b);
            double l = 0.2126 * r + 0.7152 * g + 0.0722 * b - m.luminance();
            s += l * l;
        }
    return std::sqrt(s / (p.width * p.height / 4.0));
}

eng::Pixels redraw(eng::Engine& engine, DesktopRunner& w) {
    eng::Desktop& d = w.desktop();
    d.renderer().draw(engine, d.window().width(), d.window().height());
    return d.capture();
}

double distance(const Mean& m, const eng::Color& c) {
    double dr = m.r - c.r * 255, dg = m.g - c.g * 255, db = m.b - c.b * 255;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// Level 8 of the muddy mode under a clear sky, at 8 s (the bike riding, the cars ahead of it).
TEST_F(DesktopTest, ARaceFrameShowsTheSkyTheWorldAndTheBike) {
    WindowedRace race = windowedRace(1, 8, fixedUntil(8));
    ASSERT_TRUE(race.window);
    eng::Engine& engine = *race.engine;
    eng::Pixels frame = redraw(engine, *race.window);
    ASSERT_EQ(frame.width, 480);
    EXPECT_GT(spread(frame), 12.0) << "the frame is all but one colour";

    // The sky strip at the top is nearest to this level's sky of the three.
    eng::RenderLook look = eng::RenderLook::load();
    Mean top = mean(frame, 0, 0, frame.width, frame.height / 14);
    auto skyDistance = [&](const char* name) {
        const auto& s = look.sky(name);
        return std::min(distance(top, s.horizon), distance(top, eng::Color::Lerp(s.horizon, s.zenith, 0.5f)));
    };
    EXPECT_LT(skyDistance("Sky Clear"), skyDistance("Sky Dusk"));
    EXPECT_LT(skyDistance("Sky Clear"), skyDistance("Sky Overcast"));
    EXPECT_GT(top.b, top.r) << "a clear sky is blue";

    // The bike is drawn where its position lands on the screen.
    auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
    ASSERT_TRUE(gpm && gpm->player);
    float px = 0, py = 0;
    ASSERT_TRUE(race.window->desktop().renderer().lastView().project(gpm->player->transform().position() +
                                                                         eng::Vector3{0, 0.6f, 0},
                                                                     px, py));
    ASSERT_TRUE(px > 10 && px < frame.width - 10 && py > 10 && py < frame.height - 10) << px << "," << py;
    const int x0 = static_cast<int>(px) - 8, y0 = static_cast<int>(py) - 8;
    Mean with = mean(frame, x0, y0, x0 + 16, y0 + 16);
    gpm->player->SetActive(false);
    eng::Pixels hidden = redraw(engine, *race.window);
    Mean without = mean(hidden, x0, y0, x0 + 16, y0 + 16);
    EXPECT_GT(std::abs(with.r - without.r) + std::abs(with.g - without.g) + std::abs(with.b - without.b), 30.0);
}

// The scene drawn at a smaller render scale is the same picture scaled up: it fills the whole window the
// right way up (not a corner, not flipped).
TEST_F(DesktopTest, AScaledSceneFillsTheWindowAsTheFullSizeOneDoes) {
    WindowedRace race = windowedRace(1, 8, fixedUntil(8), 640, 360);
    ASSERT_TRUE(race.window);
    eng::Renderer& renderer = race.window->desktop().renderer();
    renderer.renderScale = 1;
    eng::Pixels full = redraw(*race.engine, *race.window);
    renderer.renderScale = 0.5f;
    eng::Pixels half = redraw(*race.engine, *race.window);
    // Points still project onto the window's pixels, as the bike test above relies on.
    EXPECT_EQ(renderer.lastView().width, 640);
    EXPECT_EQ(renderer.lastView().height, 360);
    // Cell by cell over an 8×6 grid the two agree in colour; a shifted, cornered or flipped scene does not.
    double worst = 0;
    for (int cy = 0; cy < 6; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            const int x0 = cx * 80, y0 = cy * 60;
            Mean a = mean(full, x0, y0, x0 + 80, y0 + 60), b = mean(half, x0, y0, x0 + 80, y0 + 60);
            worst = std::max(worst, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
        }
    EXPECT_LT(worst, 45.0) << "the cell that differs most, by the sum of its channels' means";
    EXPECT_GT(spread(half), 12.0);
}

// The first level of each mode: the same track, muddy or snowed over. The ground (the lower part of the
// frame, below the bike) must tell them apart: snow is brighter and bluer than mud.
TEST_F(DesktopTest, MudAndSnowLookDifferent) {
    Mean ground[2];
    for (int mode : {1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        fresh();
        WindowedRace race = windowedRace(mode, 1, fixedUntil(2));
        ASSERT_TRUE(race.window);
        eng::Pixels frame = redraw(*race.engine, *race.window);
        ground[mode - 1] = mean(frame, 0, frame.height * 3 / 4, frame.width, frame.height);
    }
    EXPECT_GT(ground[1].luminance(), ground[0].luminance() + 50);
    EXPECT_GT(ground[1].b - ground[1].r, ground[0].b - ground[0].r + 20);
}

}  // namespace

#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "DesktopFixture.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiLayout.hpp"

namespace {

// The frame as the window draws it: the world, then the screen layers in the state they are promised.
eng::Pixels frame(eng::Engine& engine, eng::Desktop& d, bool withLayers) {
    const int w = d.window().width(), h = d.window().height();
    d.renderer().draw(engine, w, h);
    if (withLayers) {
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        d.layers().drawAll({w, h});
        glDisable(GL_BLEND);
    }
    return d.capture();
}

// Pixels inside a rect that the UI changed against the bare world.
int changed(const eng::Pixels& a, const eng::Pixels& b, const eng::Rect& r) {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(a.height, int(r.y + r.height)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(a.width, int(r.x + r.width)); ++x) {
            int r0, g0, b0, r1, g1, b1;
            a.at(x, y, r0, g0, b0);
            b.at(x, y, r1, g1, b1);
            n += std::abs(r0 - r1) + std::abs(g0 - g1) + std::abs(b0 - b1) > 60;
        }
    return n;
}

}  // namespace

// The race HUD is drawn over the 3D race: ink of the position and the speed unit inside their own rects.
TEST_F(DesktopTest, TheRaceHudIsDrawnOverTheWorld) {
    WindowedRace race = windowedRace(1, 1, fixedUntil(8), 1280, 720);
    ASSERT_TRUE(race.window);
    eng::Desktop& d = race.window->desktop();
    auto names = d.layers().names();
    ASSERT_NE(std::find(names.begin(), names.end(), "ui"), names.end());
    ASSERT_NE(std::find(names.begin(), names.end(), "adverts"), names.end());

    eng::Pixels world = frame(*race.engine, d, false);
    eng::Pixels withUi = frame(*race.engine, d, true);
    const eng::UiLayout::Widget* pos = nullptr;
    const eng::UiLayout::Widget* unit = nullptr;
    for (const auto& w : eng::UiLayout::get().widgets(1280, 720)) {
        if (!w.text) continue;
        if (w.text->text.rfind("POS : ", 0) == 0) pos = &w;
        if (w.text->text == "KM/H") unit = &w;
    }
    ASSERT_TRUE(pos && unit) << "the HUD's position and speed texts are laid out";
    EXPECT_EQ(pos->text->text.substr(pos->text->text.size() - 4), " / 5") << pos->text->text;
    EXPECT_GT(changed(world, withUi, pos->rect), 100) << "no ink where the position stands";
    EXPECT_GT(changed(world, withUi, unit->rect), 20) << "no ink where the speed unit stands";
}

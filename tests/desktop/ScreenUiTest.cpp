#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "DesktopFixture.hpp"
#include "opponents/Drovak_AICarController.hpp"
#include "platform/core/Object.hpp"
#include "platform/kits/MinimapMarker.hpp"
#include "platform/kits/MinimapTrack.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiLayout.hpp"

namespace {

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

    eng::Pixels world = drawnFrame(*race.engine, d, false);
    eng::Pixels withUi = drawnFrame(*race.engine, d, true);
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

// The minimap shows the raced course and a dot for the player and for each opponent, none of them only
// where the others happen to stand: each is seen by taking it away.
TEST_F(DesktopTest, TheMinimapShowsTheCourseThePlayerAndTheOpponents) {
    WindowedRace race = windowedRace(1, 8, fixedUntil(8), 1280, 720);
    ASSERT_TRUE(race.window);
    eng::Desktop& d = race.window->desktop();
    const eng::UiLayout::Widget* map = nullptr;
    for (const auto& w : eng::UiLayout::get().widgets(1280, 720))
        if (w.image && w.image->sprite == "minimap") map = &w;
    ASSERT_TRUE(map) << "the HUD lays out the minimap";
    const eng::Rect area = map->rect;

    eng::MinimapTrack* shown = nullptr;
    for (eng::MinimapTrack* t : eng::Object::FindObjectsOfType<eng::MinimapTrack>())
        if (t->isActiveAndEnabled()) {
            EXPECT_EQ(shown, nullptr) << "only the raced track's course is shown";
            shown = t;
        }
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->points.size(), 10u);
    eng::MinimapMarker* player = nullptr;
    std::vector<eng::MinimapMarker*> opponents;
    std::vector<eng::Component*> dots;
    for (eng::MinimapMarker* m : eng::Object::FindObjectsOfType<eng::MinimapMarker>()) {
        if (!m->visible()) continue;
        dots.push_back(m);
        if (m->gameObject().CompareTag("Player"))
            player = m;
        else if (m->GetComponent<Drovak_AICarController>())
            opponents.push_back(m);
    }
    ASSERT_TRUE(player);
    ASSERT_EQ(opponents.size(), 4u);

    const eng::Pixels all = drawnFrame(*race.engine, d, true);
    auto without = [&](std::vector<eng::Component*> taken) {
        for (eng::Component* c : taken) c->setEnabled(false);
        eng::Pixels p = drawnFrame(*race.engine, d, true);
        for (eng::Component* c : taken) c->setEnabled(true);
        return p;
    };
    // The course alone: with every dot gone, only its line can differ.
    for (eng::Component* c : dots) c->setEnabled(false);
    const eng::Pixels courseOnly = drawnFrame(*race.engine, d, true);
    EXPECT_GT(changed(courseOnly, without({shown}), area), 150) << "no course line on the map";
    for (eng::Component* c : dots) c->setEnabled(true);
    EXPECT_GT(changed(all, without({player}), area), 40) << "no player dot on the map";
    // At the start the player's dot, drawn last, may cover the cars' dots: they are looked for without it.
    player->setEnabled(false);
    const eng::Pixels noPlayer = drawnFrame(*race.engine, d, true);
    EXPECT_GT(changed(noPlayer, without({opponents.begin(), opponents.end()}), area), 40) << "no opponent dots";
    player->setEnabled(true);
}

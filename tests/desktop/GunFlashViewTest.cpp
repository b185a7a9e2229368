#include <cmath>
#include <vector>

#include "DesktopFixture.hpp"
#include "combat/MuzzleFire.hpp"
#include "platform/media/LineRenderer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "race/GamePlayManager.hpp"

namespace {

int apart(const eng::Pixels& a, const eng::Pixels& b, int x, int y) {
    int r0, g0, b0, r1, g1, b1;
    a.at(x, y, r0, g0, b0);
    b.at(x, y, r1, g1, b1);
    return std::abs(r0 - r1) + std::abs(g0 - g1) + std::abs(b0 - b1);
}

// A gun's flash is a small bright spot at its muzzle, not a glowing cloud round the car. Level 4 of the
// muddy mode (dry, so nothing falls through the picture) during the countdown, when nothing moves: every
// gun held silent, then one opponent's flash lit for half a second of frames, the time a flash stays up.
TEST_F(DesktopTest, AGunsFlashLightsOnlyASpotAtItsMuzzle) {
    WindowedRace race = windowedRace(1, 4, fixedUntil(0.5));
    ASSERT_TRUE(race.window);
    eng::Engine& engine = *race.engine;
    eng::Desktop& d = race.window->desktop();
    const int w = d.window().width(), h = d.window().height();
    // Frames drawn over the same moment of the race (nothing in the scene moves between them, the
    // window's own effects run on by a frame's time at each).
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) d.renderer().draw(engine, w, h);
        return d.capture();
    };
    // Every gun's cycle stopped (soldiers' rifles too), its flash and shot line off.
    std::vector<MuzzleFire*> guns = eng::Object::FindObjectsOfType<MuzzleFire>();
    for (MuzzleFire* g : guns) {
        g->CancelInvoke();
        g->StopAllCoroutines();
        if (g->muzzleFire) g->muzzleFire->SetActive(false);
        if (g->laserLine) g->laserLine->setEnabled(false);
    }
    // The nearest opponent's muzzle in view.
    auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
    ASSERT_TRUE(gpm);
    eng::GameObject* flash = nullptr;
    float best = 1e9f;
    for (MuzzleFire* g : guns) {
        if (!g->muzzleFire || g->gameObject().transform().root() == gpm->player->transform().root()) continue;
        float px = 0, py = 0;
        const eng::Vector3 at = g->muzzleFire->transform().position();
        if (!d.renderer().lastView().project(at, px, py) || px < 40 || px > w - 40 || py < 40 || py > h - 40) continue;
        const float far = eng::Vector3::Distance(at, d.renderer().lastView().eye);
        if (far < best) best = far, flash = g->muzzleFire;
    }
    ASSERT_TRUE(flash) << "no opponent's gun in view at the start";

    // Long enough for anything an earlier flash left to be gone, then the same still scene with one flash.
    const eng::Pixels dark = frames(90);
    flash->SetActive(true);
    const eng::Pixels lit = frames(30);
    const eng::Vector3 muzzle = flash->transform().position();
    const eng::ViewInfo& view = d.renderer().lastView();
    float mx = 0, my = 0, rx = 0, ry = 0;
    ASSERT_TRUE(view.project(muzzle, mx, my));
    const eng::Vector3 toEye = (view.eye - muzzle).normalized();
    const eng::Vector3 across = eng::Vector3::Cross(toEye, eng::Vector3::up()).normalized();
    ASSERT_TRUE(view.project(muzzle + across, rx, ry));
    const float perMetre = std::hypot(rx - mx, ry - my);
    ASSERT_GT(perMetre, 8.0f) << "the muzzle is too far off to measure";
    int changed = 0;
    float reach = 0;
    const int box = static_cast<int>(perMetre * 2.5f);
    for (int y = std::max(0, int(my) - box); y < std::min(h, int(my) + box); ++y)
        for (int x = std::max(0, int(mx) - box); x < std::min(w, int(mx) + box); ++x)
            if (apart(dark, lit, x, y) > 45) {
                ++changed;
                reach = std::max(reach, std::hypot(x - mx, y - my) / perMetre);
            }
    EXPECT_GT(changed, 0) << "the flash is not seen";
    EXPECT_LT(reach, 0.4f) << "metres from the muzzle that its flash lights, over " << changed << " pixels";
}

}  // namespace

/*
 * Makes the player's bike slide in a real windowed race, once on mud and once on snow, and
 * measures whether the marks show. A per-frame hook throws the bike sideways while the race runs.
 * Afterwards the same still moment is drawn with and without the marks' renderer, and the
 * brightness of both pictures is compared at the points where the recorded mark sections project.
 */
#include <cstdlib>

#include "DesktopFixture.hpp"
#include "bike/BikeControl.hpp"
#include "bike/Skidmarks.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "race/GamePlayManager.hpp"

namespace {

// Mean brightness, 0 to 255, of the 5 by 5 pixels around a point. Pixels outside the picture are
// left out of the mean, so a corner averages 9 of them, and a box wholly outside gives 0.
double luminance(const eng::Pixels& p, int cx, int cy) {
    double sum = 0;
    int n = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
            int r, g, b;
            p.at(x, y, r, g, b);
            sum += 0.2126 * r + 0.7152 * g + 0.0722 * b;
            ++n;
        }
    return n ? sum / n : 0;
}

// The player's bike thrown sideways just after the start slides and leaves its strips on the ground,
// drawn in the window: darker than the mud around them, a packed grey on snow that stays light.
TEST_F(DesktopTest, ASlidingBikeLeavesSkidMarksOnScreen) {
    struct Case {
        int mode;
        const char* shot;
    };
    for (const Case c : {Case{1, "mud"}, Case{2, "snow"}}) {
        SCOPED_TRACE(c.shot);
        fresh();
        WindowedRace race = windowedRace(c.mode, 1, fixedUntil(4.6), 480, 270, [](DesktopRunner& w) {
            w.afterFrame = [](long n) {
                auto* gpm = eng::Object::FindObjectOfType<GamePlayManager>();
                // The push is given once, at frame 240; after that the physics carries the slide.
                if (!gpm || !gpm->player || n != 240) return;
                auto* bike = gpm->player->GetComponent<BikeControl>();
                const eng::Transform& t = gpm->player->transform();
                // More speed to the side (10) than forward (6), so the wheels slip across their
                // rolling direction.
                if (bike && bike->myRigidbody) bike->myRigidbody->setVelocity(t.right() * 10.0f + t.forward() * 6.0f);
            };
        });
        ASSERT_TRUE(race.window);
        eng::Desktop& d = race.window->desktop();
        auto draw = [&] {
            d.renderer().draw(*race.engine, d.window().width(), d.window().height());
            return d.capture();
        };
        auto* marks = eng::Object::FindObjectOfType<Skidmarks>();
        ASSERT_TRUE(marks);
        eng::Pixels with = draw();
        // Pictures are saved just when this variable names a folder, and a failed save does not
        // fail the test.
        if (const char* folder = std::getenv("MUDSNOW_SHOTS")) {
            std::string error;
            eng::Screenshot::save(with, std::filesystem::path(folder) / (std::string("skid-") + c.shot + ".png"), error);
        }
        // Only the drawing is switched off; the recorded sections stay readable for the loop
        // below.
        marks->GetComponent<eng::MeshRenderer>()->setEnabled(false);
        eng::Pixels without = draw();

        // Where the strips project on the screen, the marked frame against the same frame without them.
        const eng::ViewInfo& view = d.renderer().lastView();
        double marked = 0, bare = 0;
        int seen = 0;
        for (const MarkSection& m : marks->skidmarks) {
            float px = 0, py = 0;
            // Sections with no predecessor (-1), faint ones and those that do not project are
            // passed over.
            if (m.lastIndex == -1 || m.intensity < 0.3f || !view.project(m.pos, px, py)) continue;
            // The 4-pixel margin keeps the whole 5 by 5 box inside the frame.
            if (px < 4 || py < 4 || px > with.width - 4 || py > with.height - 4) continue;
            marked += luminance(with, static_cast<int>(px), static_cast<int>(py));
            bare += luminance(without, static_cast<int>(px), static_cast<int>(py));
            ++seen;
        }
        // Also guards the divisions below against a count of zero.
        ASSERT_GT(seen, 3) << "no strip in view";
        marked /= seen;
        bare /= seen;
        EXPECT_LT(marked, bare - 8) << "the marks show on the ground";
        if (c.mode == 2) {
            // On snow the marks are thus held between two bounds: above 110, yet at least 8 darker
            // than the bare ground.
            EXPECT_GT(marked, 110) << "snow ruts are grey-white, not black";
        }
    }
}

}  // namespace

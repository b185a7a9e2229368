#include <gtest/gtest.h>

#include "platform/render/PointerSpace.hpp"

namespace {

using eng::PointerSpace;

// Mouse events come in window units from the top left; widgets are hit in drawable pixels from the bottom
// left. On a high-density screen a window point must land on the pixel drawn there, not on the one at the
// same number.
TEST(PointerSpaceTest, WindowPointsLandOnTheirDrawablePixels) {
    struct Case {
        const char* what;
        PointerSpace space;
        float x, y;          // window units
        float px, py;        // drawable pixels, from the bottom left
    };
    const Case cases[] = {
        {"same density", {400, 300, 400, 300}, 120, 40, 120, 260},
        {"double density", {1280, 720, 2560, 1440}, 100, 50, 200, 1340},
        {"bottom-right corner, double", {1280, 720, 2560, 1440}, 1280, 720, 2560, 0},
        {"uneven scale", {1000, 500, 1500, 1000}, 500, 250, 750, 500},
        {"no size yet", {0, 0, 0, 0}, 10, 0, 10, 0},
    };
    for (const Case& c : cases) {
        eng::Vector3 p = c.space.toPixels(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.px) << c.what;
        EXPECT_FLOAT_EQ(p.y, c.py) << c.what;
    }
}

TEST(PointerSpaceTest, MovementsScaleAndFlipFingersCoverTheDrawable) {
    const PointerSpace hi{1280, 720, 2560, 1440};
    eng::Vector2 d = hi.toPixelDelta(5, -3);
    EXPECT_FLOAT_EQ(d.x, 10);
    EXPECT_FLOAT_EQ(d.y, 6) << "up on the screen is positive";
    eng::Vector2 f = hi.fingerToPixels(0.25f, 0.75f);
    EXPECT_FLOAT_EQ(f.x, 640);
    EXPECT_FLOAT_EQ(f.y, 360);
}

}  // namespace

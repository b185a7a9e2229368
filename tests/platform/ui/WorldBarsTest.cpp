/*
 * Checks where health bars above objects in the world appear on the screen. The first test covers
 * the projection of a single point; the second goes through the whole path, from collecting
 * sliders with WorldBars::all to placing them with WorldBars::place. Collecting leaves out sliders
 * on a screen canvas but keeps hidden ones, and placing then drops those that are inactive or out
 * of view. Pixels count from the top-left corner, while y in the world points up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/core/Engine.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/WorldBars.hpp"

using namespace eng;

namespace {

// A camera at the origin with a 60-degree view on a 1280x720 screen: tan(30°) × distance is the half
// height of what it sees at that distance.
struct WorldBarsTest : ::testing::Test {
    Engine engine;
    Camera* camera = nullptr;
    const float half = std::tan(30.0f * 3.14159265f / 180.0f);
    void SetUp() override {
        GameObject& eye = engine.activeScene().CreateGameObject("Eye");
        camera = &eye.AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->farClipPlane = 500;
    }
    /// A bar held `up` above an owner standing at `at`, full at `value` of 100.
    Slider& bar(Vector3 at, float value, const char* name = "Owner") {
        Scene& s = engine.activeScene();
        GameObject& owner = s.CreateGameObject(name);
        owner.transform().setPosition(at);
        GameObject& holder = s.CreateGameObject("Health Canvas", &owner.transform());
        // The bar's point is 2 above the owner, so an owner at y -2 has its bar level with the
        // camera.
        holder.transform().setLocalPosition({0, 2, 0});
        Slider& b = s.CreateGameObject("Health Bar", &holder.transform()).AddComponent<Slider>();
        b.minValue = 0;
        b.maxValue = 100;
        // Sets the value without calling any change handlers, as this is only preparation.
        b.SetValueWithoutNotify(value);
        return b;
    }
};

TEST_F(WorldBarsTest, AWorldPointLandsWhereTheCameraSeesItAndNowhereWhenBehindOrTooFar) {
    struct Case {
        const char* what;
        float yaw;
        Vector3 world;
        std::optional<Vector2> pixel;
    };
    // At distance 10 the view reaches 10 * 0.577 = 5.77 up and down, and 16:9 times that, about
    // 10.26, to each side. A point 5.13 to the left and 2.89 down is halfway to both edges: 640 -
    // 320 = 320 and 360 + 180 = 540.
    const float d = 10;
    const Case cases[] = {
        {"straight ahead: the middle", 0, {0, 0, d}, Vector2{640, 360}},
        {"up at the edge of the view: the top", 0, {0, d * half, d}, Vector2{640, 0}},
        {"right at the edge of the view: the right edge", 0, {d * half * 1280 / 720, 0, d}, Vector2{1280, 360}},
        {"down and left, halfway", 0, {-d * half * 640 / 720, -d * half / 2, d}, Vector2{320, 540}},
        {"turned right, ahead is +x", 90, {d, 0, 0}, Vector2{640, 360}},
        {"turned right, +z is on the left", 90, {d, 0, d * half * 1280 / 720}, Vector2{0, 360}},
        {"behind", 0, {0, 0, -d}, std::nullopt},
        {"beside, on the camera's plane", 0, {5, 0, 0}, std::nullopt},
        {"beyond the far plane", 0, {0, 0, 600}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->transform().setRotation(Quaternion::Euler(0, c.yaw, 0));
        std::optional<Vector3> at = WorldBars::project(*camera, c.world, 1280, 720);
        // An assertion rather than an expectation, because the lines below read both optionals and
        // need them to agree.
        ASSERT_EQ(at.has_value(), c.pixel.has_value());
        if (!at) continue;
        EXPECT_NEAR(at->x, c.pixel->x, 0.05f);
        EXPECT_NEAR(at->y, c.pixel->y, 0.05f);
    }
}

TEST_F(WorldBarsTest, ShownBarsStandOverTheirOwnersFarthestFirstAndHiddenOrScreenBarsAreLeftOut) {
    Slider& near = bar({0, -2, 10}, 25, "Near");   // its holder at eye height: the middle of the screen
    Slider& far = bar({0, -2, 40}, 100, "Far");
    Slider& hidden = bar({1, -2, 20}, 50, "Hidden");
    // Deactivates the holder, not the slider itself, so the bar is hidden through its parent.
    hidden.transform().parent()->gameObject().SetActive(false);  // not hit yet
    Slider& behind = bar({0, -2, -10}, 50, "Behind");
    GameObject& canvas = engine.activeScene().CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    Slider& screen = engine.activeScene().CreateGameObject("Volume", &canvas.transform()).AddComponent<Slider>();

    std::vector<Slider*> all = WorldBars::all();
    EXPECT_EQ(all, (std::vector<Slider*>{&near, &far, &hidden, &behind}));
    EXPECT_EQ(std::count(all.begin(), all.end(), &screen), 0);
    // place takes pointers to const sliders, so the collected list is copied into one of that type
    // and reused for both screen sizes and the final check.
    std::vector<const Slider*> list(all.begin(), all.end());
    for (auto [w, h] : {std::pair{1280, 720}, {2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto bars = WorldBars::place(list, *camera, w, h);
        ASSERT_EQ(bars.size(), 2u);
        // The farther bar comes first, so that drawing in list order puts the nearer one on top;
        // both project to the same point here.
        EXPECT_EQ(bars[0].slider, &far);
        EXPECT_EQ(bars[1].slider, &near);
        EXPECT_FLOAT_EQ(bars[1].fill, 0.25f);
        // Bars grow with the screen: at 2560 pixels the scale is 2, so the width is twice kWidth.
        const float scale = w / 1280.0f;
        const Rect& r = bars[1].rect;
        EXPECT_NEAR(r.width, WorldBars::kWidth * scale, 1e-3f);
        EXPECT_NEAR(r.center().x, w / 2.0f, 1e-3f);
        EXPECT_NEAR(r.yMax(), h / 2.0f, 1e-3f);  // standing on the holder's point
    }
    // An owner knocked out (deactivated) takes its bar with it.
    near.transform().parent()->parent()->gameObject().SetActive(false);
    // The sliders are only deactivated, not destroyed, so the old list can be passed again; place
    // checks the active state on each call.
    auto bars = WorldBars::place(list, *camera, 1280, 720);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].slider, &far);
}

}  // namespace

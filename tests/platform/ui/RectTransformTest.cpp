/*
 * Checks the arithmetic that turns anchors, pivot, position and size into a pixel rectangle, and
 * the canvas scale that goes into it. Layout values have y pointing up from the parent's lower
 * edge, while the resulting rectangles have y pointing down from the top of the screen. Tests
 * create widgets under the fixture's canvas, or under one another, and ask for the rectangle at an
 * explicit screen size. The reference size is 1280x720, so 1920x1080 multiplies lengths by 1.5.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"

using namespace eng;

namespace {

struct LayoutTest : ::testing::Test {
    Engine engine;
    GameObject* canvas = nullptr;
    void SetUp() override {
        canvas = &engine.activeScene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    RectTransform& widget(const char* name, GameObject* parent = nullptr) {
        // Without a parent the widget goes directly under the canvas, so its anchors refer to the
        // whole screen.
        auto& o = engine.activeScene().CreateGameObject(name, &(parent ? parent : canvas)->transform());
        return o.AddComponent<RectTransform>();
    }
};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST(CanvasTest, ScalesTheReferenceByMatchingWidthAndHeightHalfAndHalf) {
    Engine engine;
    auto& c = engine.activeScene().CreateGameObject("Canvas").AddComponent<Canvas>();
    // At match 0.5 the two ratios are blended by their geometric mean, not their average: 2560x720
    // has ratios 2 and 1, which give the square root of 2, not 1.5. Match 0 uses the width ratio
    // alone (2340 / 1280 = 1.828125), and match 1 the height ratio alone.
    struct Case { float w, h, match, scale; } cases[] = {
        {1280, 720, 0.5f, 1.0f},        {1920, 1080, 0.5f, 1.5f},    {640, 360, 0.5f, 0.5f},
        {2560, 720, 0.5f, 1.41421f},    {2340, 1080, 0.0f, 1.828125f}, {2340, 1080, 1.0f, 1.5f},
        {2340, 1080, 0.5f, 1.65594f},   {0, 720, 0.5f, 1.0f},  // a window not open yet keeps the reference
    };
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFactorFor(k.w, k.h), k.scale, 1e-4f) << k.w << "x" << k.h << " match " << k.match;
    }
}

TEST_F(LayoutTest, AnchorsPivotsAndSizesGiveTheirScreenRectsAtTwoScreenSizes) {
    // For the pivot case at 720, the anchor is (640, 360), and moving 10 right and 10 up puts the
    // lower-left corner at (650, 350); a height of 50 then puts the top at 300. In the squeezed
    // case the width would be 1280 - 2000 = -720, which is held at 0.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect at720, at1080;  // top-left origin, y down, pixels
    } cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}, {810, 465, 300, 150}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 60}, {20, 30, 300, 60}, {30, 45, 450, 90}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {160, 160}, {1080, 520, 160, 160},
         {1620, 780, 240, 240}},
        {"top strip stretched across", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {-40, 80}, {20, 0, 1240, 80},
         {30, 0, 1860, 120}},
        {"pivot away from its anchor", {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10}, {100, 50}, {650, 300, 100, 50},
         {975, 450, 150, 75}},
        {"squeezed below nothing", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-2000, -1000}, {640, 360, 0, 0},
         {960, 540, 0, 0}},
    };
    for (const Case& k : cases) {
        auto& r = widget(k.what);
        r.anchorMin = k.anchorMin;
        r.anchorMax = k.anchorMax;
        r.pivot = k.pivot;
        r.anchoredPosition = k.pos;
        r.sizeDelta = k.size;
        ExpectRect(r.screenRect(1280, 720), k.at720, std::string(k.what) + " at 1280x720");
        ExpectRect(r.screenRect(1920, 1080), k.at1080, std::string(k.what) + " at 1920x1080");
    }
}

TEST_F(LayoutTest, AStretchedPanelFillsItsParentAndOffsetsInsetIt) {
    auto& panel = widget("Panel");
    panel.Stretch();
    // The last size has another aspect ratio than the reference, so it shows that stretching
    // follows the real screen and not a scaled 1280x720 area.
    for (auto [w, h] : {std::pair{1280.f, 720.f}, {1920.f, 1080.f}, {2340.f, 1080.f}})
        ExpectRect(panel.screenRect(w, h), {0, 0, w, h}, "panel fills the screen");

    auto& card = widget("Card", &panel.gameObject());
    card.Place({.5f, .5f}, {0, 0}, {600, 400});
    auto& inner = widget("Inner", &card.gameObject());
    inner.Stretch();
    // The minimum offset moves the left and lower edges, the maximum offset the right and upper
    // ones, so a positive minimum and a negative maximum both shrink the rectangle.
    inner.setOffsetMin({10, 20});
    inner.setOffsetMax({-30, -40});
    EXPECT_EQ(inner.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(inner.offsetMax(), (Vector2{-30, -40}));
    // Card at (340, 160) 600x400; inner inset 10 left, 30 right, 20 bottom, 40 top.
    ExpectRect(inner.screenRect(1280, 720), {350, 200, 560, 340}, "inset child at 1280x720");
    ExpectRect(inner.screenRect(1920, 1080), {525, 300, 840, 510}, "inset child at 1920x1080");
}

TEST_F(LayoutTest, ScaleGrowsARectAndItsChildrenAboutThePivot) {
    auto& r = widget("Pulse");
    r.Place({.5f, .5f}, {0, 0}, {200, 100});
    r.transform().setLocalScale({2, 2, 1});
    auto& child = widget("Child", &r.gameObject());
    // The doubled parent spans x 440 to 840 with its top at 260. The child's top-right corner sits
    // at (840, 260), and its size doubles to 40x20, so it starts at x 800.
    child.Place({1, 1}, {0, 0}, {20, 10});  // pivot at its own top-right corner
    ExpectRect(r.screenRect(1280, 720), {440, 260, 400, 200}, "scaled rect");
    ExpectRect(child.screenRect(1280, 720), {800, 260, 40, 20}, "child of a scaled rect");
}

TEST_F(LayoutTest, ObjectsWithoutARectTransformPassTheirParentsRectOn) {
    // This object gets no RectTransform, so the label below it must be anchored to the canvas
    // rectangle: its top is 720 - 10 - 40 = 670.
    auto& group = engine.activeScene().CreateGameObject("Group", &canvas->transform());
    auto& r = widget("Label", &group);
    r.Place({0, 0}, {10, 10}, {100, 40});
    ExpectRect(r.screenRect(1280, 720), {10, 670, 100, 40}, "under a plain object");
    Screen::width = 1920;
    Screen::height = 1080;
    ExpectRect(r.screenRect(), {15, 1005, 150, 60}, "on the current screen");
    // rect() stays in layout units, so the width is 100 here although it covers 150 pixels on the
    // screen.
    EXPECT_NEAR(r.rect().width, 100.0f, 1e-3f);
    // The static screen size is put back so that later tests do not inherit 1920x1080.
    Screen::width = 1280;
    Screen::height = 720;
}

}  // namespace

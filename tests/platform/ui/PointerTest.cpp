/*
 * Checks how a press at a screen position finds its target: through labels, past hidden or
 * disabled buttons, and stopped by panels or covers in front. SetUp builds one scene for the whole
 * fixture, and each button appends its name to a shared list that the tests read back. Some tests
 * press through UiDriver in one step, others send down, move and up to EventSystem or set the
 * virtual mouse and run frames. Positions count from the top-left corner, except those of the
 * virtual mouse.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDriver.hpp"
#include "platform/ui/UiLayout.hpp"

using namespace eng;

namespace {

// A 1280x720 screen: a "Play" button in the middle, a held "Gas" pedal bottom right, a slider, and a
// panel (on a canvas sorted above) whose card covers the left half of the screen.
struct PointerTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> pressed;
    bool gasHeld = false;
    GameObject* panel = nullptr;
    void SetUp() override {
        // Screen is static, so its size is set afresh for each test. At 1280x720 the canvas scale
        // is 1, which makes one layout unit one pixel in the numbers below.
        Screen::width = 1280;
        Screen::height = 720;
        Scene& s = engine.activeScene();
        auto& canvas = s.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto button = [&](const char* name, Vector2 anchor, Vector2 pos, GameObject& parent) -> GameObject& {
            auto& o = s.CreateGameObject(name, &parent.transform());
            // Place uses the anchor as the pivot too. "Left Button" therefore has its left edge
            // 100 from the screen's left, and covers x 100 to 300 and y 320 to 400.
            o.AddComponent<RectTransform>().Place(anchor, pos, {200, 80});
            o.AddComponent<Image>();
            o.AddComponent<Button>().onClick.push_back([this, name] { pressed.push_back(name); });
            auto& label = s.CreateGameObject("Label", &o.transform());
            label.AddComponent<RectTransform>().Stretch();
            label.AddComponent<Text>().text = name;
            return o;
        };
        button("Play", {.5f, .5f}, {0, 0}, canvas);
        button("Left Button", {0, .5f}, {100, 0}, canvas);
        button("Hidden", {.5f, 1}, {0, -100}, canvas).SetActive(false);
        button("Greyed", {.5f, 0}, {0, 100}, canvas).GetComponent<Button>()->interactable = false;
        auto& gas = s.CreateGameObject("Gas", &canvas.transform());
        gas.AddComponent<RectTransform>().Place({1, 0}, {-40, 40}, {160, 160});
        gas.AddComponent<Image>();
        auto& pe = gas.AddComponent<PointerEvents>();
        pe.onPointerDown.push_back([this] { gasHeld = true; });
        pe.onPointerUp.push_back([this] { gasHeld = false; });
        auto& slider = s.CreateGameObject("Volume", &canvas.transform());
        slider.AddComponent<RectTransform>().Place({.5f, 1}, {0, -40}, {400, 40});
        slider.AddComponent<Slider>().maxValue = 10;

        panel = &s.CreateGameObject("Panel");
        panel->AddComponent<Canvas>().sortingOrder = 10;
        auto& card = s.CreateGameObject("Card", &panel->transform());
        auto& r = card.AddComponent<RectTransform>();
        // The anchors span half the width and the full height, and a zero sizeDelta adds nothing
        // to that, so the card covers x 0 to 640.
        r.anchorMin = {0, 0};
        r.anchorMax = {0.5f, 1};
        r.sizeDelta = {0, 0};
        card.AddComponent<Image>();
        // The panel starts hidden; otherwise its card would take the presses meant for "Left
        // Button" in the other tests.
        panel->SetActive(false);
    }
    Vector2 centre(const char* name) { return UiDriver::rectOf(name).center(); }
};

TEST_F(PointerTest, APressAtAButtonsCentrePressesIt) {
    EXPECT_EQ(centre("Play").x, 640.0f);
    EXPECT_EQ(UiDriver::pressAt(centre("Play")), "Canvas/Play");
    EXPECT_EQ(UiDriver::pressAt({200, 360}), "Canvas/Left Button");  // on its label: the label lets it through
    EXPECT_EQ(UiDriver::pressAt({640, 600}), "");                    // empty screen
    EXPECT_EQ(pressed, (std::vector<std::string>{"Play", "Left Button"}));
}

TEST_F(PointerTest, AShownPanelTakesThePressOfWhatLiesBehindIt) {
    panel->SetActive(true);
    // The card is in front but carries no button, so the answer is empty rather than the name of
    // the button behind it.
    EXPECT_EQ(UiDriver::hitAt({200, 360}), "");
    EXPECT_EQ(UiDriver::pressAt({200, 360}), "");
    // The centre of "Play" is at x 640, exactly the card's right edge, so a point on that edge
    // must count as outside the card.
    EXPECT_EQ(UiDriver::pressAt(centre("Play")), "Canvas/Play");  // the card covers only the left half
    EXPECT_EQ(pressed, (std::vector<std::string>{"Play"}));
}

TEST_F(PointerTest, HiddenAndNotInteractableButtonsAreNeverPressed) {
    EXPECT_EQ(UiDriver::pressAt({640, 100}), "");  // where "Hidden" would stand
    EXPECT_EQ(UiDriver::rectOf("Greyed").width, 200.0f);
    EXPECT_EQ(UiDriver::pressAt(centre("Greyed")), "");
    // Disabling the component is a separate switch from interactable and must block the press as
    // well, while the object itself stays active.
    GameObject::Find("Play")->GetComponent<Button>()->setEnabled(false);
    EXPECT_EQ(UiDriver::pressAt({640, 360}), "");
    EXPECT_TRUE(pressed.empty());
}

TEST_F(PointerTest, AButtonIsPressedOnlyWhenTheFingerLiftsOverIt) {
    auto& events = EventSystem::get();
    events.pointerDown(3, centre("Play"));
    EXPECT_TRUE(pressed.empty());
    events.pointerMove(3, {640, 650});
    EXPECT_EQ(events.pointerUp(3, {640, 650}), nullptr);  // slid off before lifting
    EXPECT_TRUE(pressed.empty());
}

TEST_F(PointerTest, TheMouseHoldsAPedalAcrossFramesAndASliderFollowsTheFinger) {
    Rect gas = UiDriver::rectOf("Gas");
    Vector2 c = gas.center();
    // The pedal covers y 520 to 680 from the top, so its centre at 600 becomes 120 for the mouse.
    VirtualInput::SetMousePosition({c.x, 720 - c.y, 0});  // the input counts from the bottom-left corner
    VirtualInput::SetKey(KeyCode::Mouse0, true);
    engine.run(0.5);
    EXPECT_TRUE(gasHeld);
    EXPECT_TRUE(EventSystem::get().held(EventSystem::kMouse));
    VirtualInput::SetMousePosition({10, 10, 0});  // released away from the pedal: it still lets go
    VirtualInput::SetKey(KeyCode::Mouse0, false);
    engine.run(0.1);
    EXPECT_FALSE(gasHeld);

    auto& events = EventSystem::get();
    Rect vol = UiDriver::rectOf("Volume");
    // The slider covers x 440 to 840. A press a quarter of the way along, at 540, gives 2.5 of its
    // maximum of 10 at once, without a move.
    events.pointerDown(0, {vol.x + vol.width * 0.25f, vol.center().y});
    auto* slider = GameObject::Find("Volume")->GetComponent<Slider>();
    EXPECT_NEAR(slider->value(), 2.5f, 1e-3f);
    // The drag still belongs to the slider 300 pixels past its right end, and the value stops at
    // maxValue.
    events.pointerMove(0, {vol.xMax() + 300, vol.center().y});
    EXPECT_NEAR(slider->value(), 10.0f, 1e-3f);
    events.pointerUp(0, {0, 0});
}

TEST_F(PointerTest, ACoverTakesEveryPressWhileItIsUp) {
    bool up = true;
    int taken = 0;
    // Returning true takes the press away from the widgets below, and returning false lets it
    // through. Only calls with down set are counted, so one press adds one.
    EventSystem::get().addCover("advert", [&](Vector2, bool down) {
        if (up && down) ++taken;
        return up;
    });
    EXPECT_EQ(UiDriver::pressAt(centre("Play")), "");
    EXPECT_EQ(taken, 1);
    up = false;
    EXPECT_EQ(UiDriver::pressAt(centre("Play")), "Canvas/Play");
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(PointerTest, TheLayoutIsWorkedOutAgainOnlyWhenSomethingChanged) {
    auto& layout = UiLayout::get();
    // This first call does any work still pending, so the count read next is a settled baseline.
    layout.widgets();
    auto before = layout.rebuilds();
    for (int i = 0; i < 10; ++i) layout.widgets();
    EXPECT_EQ(layout.rebuilds(), before);
    GameObject::Find("Play")->GetComponent<RectTransform>()->anchoredPosition = {50, 0};
    // Asking for the rectangle brings the layout up to date: 640 + 50 - 100 = 590, at the cost of
    // a single rebuild.
    EXPECT_EQ(UiDriver::rectOf("Play").x, 590.0f);
    EXPECT_EQ(layout.rebuilds(), before + 1);
    Screen::width = 1920;
    Screen::height = 1080;
    // No widget was touched here; the new screen size alone must lead to a new layout, at scale
    // 1.5: 200 * 1.5 = 300.
    EXPECT_EQ(UiDriver::rectOf("Play").width, 300.0f);
    // Screen outlives the test, so the usual size is put back for whatever runs next.
    Screen::width = 1280;
    Screen::height = 720;
}

}  // namespace

/*
 * Feeds made-up SDL events and a virtual controller through a real window and checks what the
 * engine's input reports, then checks the drawing order of screen layers without a window. The
 * fixture opens a 400 by 300 desktop on a fresh engine for each test. Its frame() pushes events,
 * pumps them into the input, steps the engine and presents, so each check after it sees the state
 * of that one frame. Keys, buttons and touches stay held from one frame() to the next until
 * something releases them, and later checks rely on what earlier ones left down.
 */
#include <SDL.h>

#include "DesktopFixture.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/ScreenLayers.hpp"

namespace {

// The window's devices reach the engine's input as the game reads it, one frame after the event.
class InputCaptureTest : public DesktopTest {
protected:
    // Declared before the desktop, which is opened on it and so has to go first when the two are
    // destroyed.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::Desktop> desktop;

    void SetUp() override {
        DesktopTest::SetUp();
        engine = std::make_unique<eng::Engine>();
        eng::Desktop::Options o;
        o.width = 400;
        o.height = 300;
        std::string error;
        desktop = eng::Desktop::open(*engine, o, error);
        ASSERT_TRUE(desktop) << error;
    }
    void TearDown() override {
        // The desktop goes before the engine it was opened on, and both go before the base fixture
        // tears down.
        desktop.reset();
        engine.reset();
        DesktopTest::TearDown();
    }
    /// Sends the events, then runs one frame.
    void frame(std::initializer_list<SDL_Event> events = {}) {
        // Taken by value because the list's elements are const and SDL_PushEvent wants a plain
        // pointer; SDL copies the event into its queue, so the local may die at once.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        // The pump comes before the step so that the engine's step already sees these events. A
        // failed assertion here leaves only frame(), not the test that called it.
        ASSERT_TRUE(desktop->pumpEvents());
        engine->step(1.0 / 60);
        desktop->present();
    }
    // Fills in just the type, the key symbol and the pressed state; the scancode, the modifiers
    // and the window id stay zero.
    static SDL_Event key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
};

TEST_F(InputCaptureTest, KeysDriveTheAxesAndTheGameKeys) {
    using eng::Input;
    using eng::KeyCode;
    // Arrow keys and letters feed the same axes: Up gives +1 on the vertical, A gives -1 on the
    // horizontal.
    frame({key(SDLK_UP, true), key(SDLK_a, true)});
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    // Left and right together cancel; S reverses.
    frame({key(SDLK_UP, false), key(SDLK_s, true), key(SDLK_RIGHT, true)});
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
    // A is still down from the first frame, so its -1 and the +1 of Right add up to 0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // Space holds the boost (the game's Shift), R is the reset-bike key, Esc the back key.
    frame({key(SDLK_s, false), key(SDLK_a, false), key(SDLK_RIGHT, false), key(SDLK_SPACE, true), key(SDLK_r, true),
           key(SDLK_ESCAPE, true)});
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    // The R key arrives in the engine as G, and under its own code it must stay silent.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::G));
    EXPECT_FALSE(Input::GetKey(KeyCode::R)) << "R must not reload the scene";
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    // Just Space is let go here, so R and Escape stay down for the focus check below.
    frame({key(SDLK_SPACE, false)});
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::G)) << "pressed only in the frame it went down";
    EXPECT_TRUE(Input::GetKey(KeyCode::G));
    // A lost focus lets go of everything held.
    SDL_Event blur{};
    blur.type = SDL_WINDOWEVENT;
    blur.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL window events name their window by id, so this one carries the id of the desktop's own.
    blur.window.windowID = desktop->window().id();
    frame({blur});
    // No key-up was sent for R or Escape, so it is the lost focus that clears them.
    EXPECT_FALSE(Input::GetKey(KeyCode::G));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputCaptureTest, MouseAndTouchesBecomeThePointerAndTouches) {
    using eng::Input;
    const int h = desktop->window().height();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 120;
    move.motion.y = 40;
    move.motion.xrel = 5;
    move.motion.yrel = -3;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 120;
    press.button.y = 40;
    frame({move, press});
    // Pixels from the bottom-left corner, as the UI's hit testing reads them.
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 120);
    // SDL counts y down from the top, the engine up from the bottom: 40 in a window 300 high
    // becomes 260.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, static_cast<float>(h - 40));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5);
    // Movement is flipped as well, so 3 pixels upwards, -3 in SDL, reads as +3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 3);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0) << "mouse movement is per frame";
    // An empty frame clears the movement but not the button, for which no release was sent.
    EXPECT_TRUE(Input::GetMouseButton(0));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window, so 0.25 across 400 pixels lands at x
    // = 100.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    frame({finger});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 0.25f * desktop->window().width(), 0.5f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 0.5f * h, 0.5f);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Stationary);
    // The same struct is sent again with its id of 7, so the motion and the lift belong to the
    // touch already begun.
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.x = 0.5f;
    frame({finger});
    EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Moved);
    // From 0.25 to 0.5 of a 400-pixel width is a move of about 100 pixels.
    EXPECT_GT(Input::GetTouch(0).deltaPosition.x, 50);
    finger.type = SDL_FINGERUP;
    frame({finger});
    // A lifted finger is still listed for one frame as Ended, and is gone in the next.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A controller plugged in while the game runs: SDL's virtual controller stands in for a real one.
TEST_F(InputCaptureTest, AControllerPluggedInDrivesAndIsLetGoWhenUnplugged) {
    using eng::Input;
    // The offscreen window never has the focus; SDL drops controller events of unfocused windows otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The axis and button counts are SDL's own controller limits, so the controller enumerators
    // below serve directly as indices. A negative result means that the attach failed.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_TRUE(stick) << SDL_GetError();
    // One frame for the desktop to notice the new device before its state is set.
    frame();
    EXPECT_EQ(desktop->input().controllers(), 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    // Values set on a virtual joystick take effect at the next update, so it runs before the frame
    // that reads them.
    SDL_JoystickUpdate();
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(Input::GetKey(eng::KeyCode::LeftShift)) << "A boosts";
    EXPECT_TRUE(Input::GetButton("Jump")) << "B is the hand brake";
    // A stick at rest within the dead zone does not steer.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 2000);
    SDL_JoystickUpdate();
    frame();
    // 2000 of 32767 is about 6% of the stick's travel, and it has to read as exactly 0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    SDL_JoystickClose(stick);
    // The trigger and B are still down at this point, so the zeros checked below come from the
    // unplugging alone.
    SDL_JoystickDetachVirtual(index);
    frame();
    frame();
    EXPECT_EQ(desktop->input().controllers(), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f) << "an unplugged controller holds nothing";
    EXPECT_FALSE(Input::GetButton("Jump"));
}

// Layers are added out of order on purpose: the developer overlay goes in first yet draws last.
// Within one layer the order of adding holds, hud before menus, and a second "ads" takes the place
// of the first instead of drawing beside it.
TEST(ScreenLayersTest, LayersDrawInTheirOrderAndReplaceByName) {
    eng::ScreenLayers layers;
    std::vector<std::string> drawn;
    layers.add(eng::ScreenLayers::kDeveloper, "overlay", [&](const eng::ScreenFrame&) { drawn.push_back("overlay"); });
    layers.add(eng::ScreenLayers::kCanvases, "hud", [&](const eng::ScreenFrame& f) {
        drawn.push_back("hud " + std::to_string(f.width) + "x" + std::to_string(f.height));
    });
    layers.add(eng::ScreenLayers::kAdverts, "ads", [&](const eng::ScreenFrame&) { drawn.push_back("ads"); });
    layers.add(eng::ScreenLayers::kCanvases, "menus", [&](const eng::ScreenFrame&) { drawn.push_back("menus"); });
    layers.add(eng::ScreenLayers::kAdverts, "ads", [&](const eng::ScreenFrame&) { drawn.push_back("ads again"); });
    layers.drawAll({640, 360});
    EXPECT_EQ(drawn, (std::vector<std::string>{"hud 640x360", "menus", "ads again", "overlay"}));
    layers.remove("menus");
    EXPECT_EQ(layers.names(), (std::vector<std::string>{"hud", "ads", "overlay"}));
}

}  // namespace

/*
 * Loads the real race scene, lays its UI out for several screen sizes and checks what is visible,
 * what overlaps and which widget a press reaches. Geometry comes from UiLayout as rectangles for
 * the current Screen size, so a test sets the size first and then asks for the widgets again.
 * Presses go through UiDriver, which answers with the path of the button that took them, or an
 * empty text. Many tests first run 4 s to get past the countdown and then dismiss the objective
 * and the tutorial, which otherwise lie over the race. Screen size, input, preferences and
 * GameConstants are shared by the whole process, so they are put back after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ads/AdSettings.hpp"
#include "bike/BikeControl.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AdOverlay.hpp"
#include "platform/sdk/AdSize.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDriver.hpp"
#include "platform/ui/UiLayout.hpp"
#include "race/GamePlayManager.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

using namespace eng;

namespace {

// The race scene's whole UI on real screen shapes: what a player sees and what a finger reaches.
class GamePlayLayoutTest : public ::testing::Test {
protected:
    Engine engine;
    eng::PrivateDataDir data{"layout"};
    // Declared after data because members are initialised in order and this one reads data's path.
    std::filesystem::path dir = data.path();
    GamePlayManager* gpm = nullptr;

    void SetUp() override {
        // Drops a preference store that an earlier test may have left open.
        PlayerPrefs::close();
        GameConstants::resetToInitial();
        GameScenes::registerAll(engine);
        screen(1280, 720);
        // Mode and level are chosen after the reset, which would wipe them, and before the load,
        // so the scene is built with them in place.
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 2;
        ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
        // One frame lets the scene's components start before a test looks at them.
        engine.step(1.0 / 60);
        gpm = Object::FindObjectOfType<GamePlayManager>();
        ASSERT_TRUE(gpm);
    }
    void TearDown() override {
        // These are static state that outlives the fixture; a held key or an odd screen size would
        // leak into the next test.
        VirtualInput::Clear();
        screen(1280, 720);
        PlayerPrefs::close();
        GameConstants::resetToInitial();
    }
    static void screen(int w, int h) {
        Screen::width = w;
        Screen::height = h;
    }
    void seconds(double s) { engine.run(s, 1.0 / 60); }
    // Climbs from the object through its parents. An object counts as being under itself, and a
    // null root matches nothing.
    static bool under(const GameObject& o, const GameObject* root) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (&t->gameObject() == root) return true;
        return false;
    }
    static bool related(const GameObject& a, const GameObject& b) { return under(a, &b) || under(b, &a); }
    /// The shown widgets under `root`, on the current screen.
    static std::vector<UiLayout::Widget> shownUnder(const GameObject* root) {
        // The result is a copy for the screen size at the time of the call, so it has to be
        // fetched again after each change of size.
        std::vector<UiLayout::Widget> out;
        for (const auto& w : UiLayout::get().widgets())
            if (under(*w.object, root)) out.push_back(w);
        return out;
    }
    /// Pairs of widgets under `root` that overlap although neither sits on the other, by path.
    static std::vector<std::string> overlaps(const std::vector<UiLayout::Widget>& ws) {
        std::vector<std::string> out;
        // Starting j after i looks at each pair once and never at a widget against itself. Parent
        // and child are let through, as a label is meant to lie on its button.
        for (std::size_t i = 0; i < ws.size(); ++i)
            for (std::size_t j = i + 1; j < ws.size(); ++j)
                if (!related(*ws[i].object, *ws[j].object) && ws[i].rect.Overlaps(ws[j].rect))
                    out.push_back(ws[i].object->path() + " | " + ws[j].object->path());
        return out;
    }
};

// A screen size in pixels.
struct Shape {
    int w, h;
};
// The first two are both 16:9, which tests scaling alone; the third is 19.5:9, which tests a wider
// shape.
constexpr Shape kShapes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}};

TEST_F(GamePlayLayoutTest, TheHudStaysOnScreenClearOfTheEdgesWithNothingOverlappingOnEveryShape) {
    seconds(4);  // the HUD comes back after the countdown
    GameObject* map = GameObject::Find("MiniMap Canvas");
    ASSERT_TRUE(map);
    for (Shape s : kShapes) {
        screen(s.w, s.h);
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // The minimap has a canvas of its own, so its widgets are added to see clashes between the
        // two.
        auto hud = shownUnder(gpm->mainCanvas);
        auto mapped = shownUnder(map);
        hud.insert(hud.end(), mapped.begin(), mapped.end());
        // Guards the checks below, which would all pass on an empty list.
        ASSERT_GT(hud.size(), 30u);
        // Nothing important within 3 % of the edges.
        Rect safe{s.w * 0.03f - 0.5f, s.h * 0.03f - 0.5f, s.w * 0.94f + 1.0f, s.h * 0.94f + 1.0f};
        // On 1280x720 the allowed area runs from 37.9 to 1242.1 across and from 21.1 to 698.9
        // down, which is 3 % less half a pixel of slack on each side.
        for (const auto& w : hud)
            EXPECT_TRUE(safe.Encloses(w.rect)) << w.object->path() << " at " << w.rect.x << "," << w.rect.y << " "
                                               << w.rect.width << "x" << w.rect.height;
        // Comparing with an empty list, not just testing for emptiness, makes a failure print the
        // paths of the clashing pairs.
        EXPECT_EQ(overlaps(hud), std::vector<std::string>{});
        // Place, speed and time left are big enough to read at a glance.
        for (const char* big : {"Race Position", "Time Left", "Speed"}) {
            const auto* w = UiLayout::get().find(*GameObject::Find(big));
            ASSERT_TRUE(w) << big;
            EXPECT_GE(w->text->fontSize, 40) << big;
        }
    }
}

/// Paths of the pairs where a widget of `over` lies on a widget of `hud`.
std::vector<std::string> covered(const std::vector<UiLayout::Widget>& over, const std::vector<UiLayout::Widget>& hud) {
    // Unlike overlaps, this makes no exception for parent and child, so the two lists should come
    // from separate branches of the UI.
    std::vector<std::string> out;
    for (const auto& o : over)
        for (const auto& h : hud)
            if (o.rect.Overlaps(h.rect)) out.push_back(o.object->path() + " over " + h.object->path());
    return out;
}

TEST_F(GamePlayLayoutTest, TheBannerTheObjectiveAndTheTutorialCoverNoHudWidgetAndComeOneAtATime) {
    // The regular banner as the shipped ad settings make it, loaded and shown by the network.
    AdSettings ads = AdSettings::load();
    // A type other than Banner is measured as a smart banner.
    AdSize size = ads.bannerType == AdSizes::Banner ? AdSize::Banner() : AdSize::SmartBanner();
    SdkRuntime::BannerInfo banner{"banner", size.width, size.height,
                                  std::string(adPositionName(ads.bannerPosition1)), true, true, false};
    // The callback owns a copy of the banner, so it does not depend on this test's local variable.
    SdkRuntime::get().addBanner([banner] { return std::optional(banner); });
    GameObject* dialog = GameObject::Find("Objective Dialog");
    GameObject* map = GameObject::Find("MiniMap Canvas");
    GameObject* countdown = GameObject::Find("Countdown");
    ASSERT_TRUE(dialog && map && countdown && gpm->tutorial1);

    // The countdown is not hidden by the objective standing over the race meanwhile.
    seconds(0.5);
    // Half a second in, the countdown is still running; without this check the comparison below
    // could pass with nothing shown.
    ASSERT_TRUE(UiDriver::isShown("Countdown"));
    for (Shape s : kShapes) {
        screen(s.w, s.h);
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        EXPECT_EQ(covered(shownUnder(dialog), shownUnder(countdown)), std::vector<std::string>{});
    }
    screen(1280, 720);

    // Collects the widgets anew on each call, because their rectangles change with the screen
    // size.
    auto hud = [&] {
        auto ws = shownUnder(gpm->mainCanvas);
        auto mapped = shownUnder(map);
        ws.insert(ws.end(), mapped.begin(), mapped.end());
        return ws;
    };
    auto checkShapes = [&](GameObject* message) {
        for (Shape s : kShapes) {
            screen(s.w, s.h);
            SCOPED_TRACE(message->name + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            auto under = hud();
            ASSERT_GT(under.size(), 30u);
            int banners = 0;
            // The overlay may hold other kinds of parts, so the banners are picked out and
            // counted. Exactly one must be found, or the overlap check would have had nothing to
            // test.
            for (const auto& p : AdOverlay::parts(SdkRuntime::get(), s.w, s.h)) {
                if (p.kind != AdOverlay::Part::Kind::Banner) continue;
                ++banners;
                for (const auto& h : under)
                    EXPECT_FALSE(p.rect.Overlaps(h.rect)) << "the banner lies on " << h.object->path();
            }
            EXPECT_EQ(banners, 1);
            EXPECT_EQ(covered(shownUnder(message), under), std::vector<std::string>{});
        }
        // The frames stepped after this run on the usual size again.
        screen(1280, 720);
    };
    // Racing with the objective still up, then with the tutorial that follows it: never both at once.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        engine.step(1.0 / 60);
        // Checked on each of the 240 frames, since a single frame with both messages up would be
        // missed by a look at the end.
        ASSERT_FALSE(dialog->activeInHierarchy() && gpm->tutorial1->activeInHierarchy()) << "frame " << frame;
    }
    ASSERT_TRUE(dialog->activeInHierarchy());
    EXPECT_FALSE(gpm->tutorial1->activeInHierarchy());
    checkShapes(dialog);
    ASSERT_TRUE(UiDriver::press("Objective Dialog/Dialog Box/OK"));
    // The tutorial takes the objective's place on the frame after the press, not within it.
    engine.step(1.0 / 60);
    EXPECT_FALSE(dialog->activeInHierarchy());
    ASSERT_TRUE(gpm->tutorial1->activeInHierarchy());
    checkShapes(gpm->tutorial1);
    ASSERT_TRUE(UiDriver::press("Got It"));
    EXPECT_FALSE(gpm->tutorial1->activeInHierarchy());
}

TEST_F(GamePlayLayoutTest, EachPanelFitsTheScreenWithItsButtonsApartAndTallEnough) {
    for (GameObject* panel : {gpm->pausePanel, gpm->levelFailPanel, gpm->confirmPanel, gpm->levelCompletePanel,
                              gpm->rateUsPanel, gpm->gameOverPanel, gpm->loadingPanel}) {
        // The panels are switched on by hand, one at a time, so no race has to be played to reach
        // them.
        panel->SetActive(true);
        for (Shape s : kShapes) {
            screen(s.w, s.h);
            SCOPED_TRACE(panel->name + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            auto ws = shownUnder(panel);
            // Dividing by the scale turns screen pixels back into layout units: at a scale of 1.5
            // a button 96 pixels high counts as 64.
            float scale = ws.front().scale;
            // Each panel needs a direct child named Card, the box that holds its content.
            Transform* cardObject = panel->transform().Find("Card");
            ASSERT_TRUE(cardObject);
            const UiLayout::Widget* card = UiLayout::get().find(cardObject->gameObject());
            ASSERT_TRUE(card);
            std::vector<UiLayout::Widget> buttons;
            for (const auto& w : ws) {
                EXPECT_TRUE((Rect{0, 0, float(s.w), float(s.h)}.Encloses(w.rect, 0.5f))) << w.object->path();
                // The panel's backdrop is larger than the card, and the card need not be tested
                // against itself.
                if (w.object == panel || w.object == card->object) continue;
                EXPECT_TRUE(card->rect.Encloses(w.rect, 0.5f)) << w.object->path() << " outside its card";
                if (w.button) {
                    EXPECT_GE(w.rect.height / scale, 64.0f - 1e-3f) << w.object->path();
                    buttons.push_back(w);
                }
            }
            // Only the buttons are compared with each other; texts and images may overlap.
            EXPECT_EQ(overlaps(buttons), std::vector<std::string>{});
        }
        screen(1280, 720);
        // Switched off again so that the next panel is measured alone.
        panel->SetActive(false);
    }
}

TEST_F(GamePlayLayoutTest, PressesLandOnWhatIsOnTop) {
    seconds(4);
    EXPECT_TRUE(UiDriver::press("Objective Dialog/Dialog Box/OK"));
    EXPECT_TRUE(UiDriver::press("Got It"));
    // Both centres are taken while the HUD is free, and the same points are tried again once the
    // panel covers them.
    Vector2 pause = UiDriver::rectOf("Main Canvas/Pause").center();
    Vector2 throttle = UiDriver::rectOf("Throttle").center();
    EXPECT_EQ(UiDriver::pressAt(pause), "Main Canvas/Pause");
    ASSERT_TRUE(UiDriver::isShown("Pause Panel"));
    EXPECT_EQ(Time::timeScale(), 0);
    // The pause panel's backdrop covers the HUD: neither the pause button nor the pedals answer.
    EXPECT_EQ(UiDriver::hitAt(pause), "");
    EXPECT_EQ(UiDriver::hitAt(throttle), "");
    // Time stands still while paused, and resuming must set the scale back to 1 as well as uncover
    // the pedals.
    EXPECT_EQ(UiDriver::pressAt(UiDriver::rectOf("Pause Panel/Resume").center()), "Pause Panel/Resume");
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(UiDriver::hitAt(throttle), "Main Canvas/Controls/Throttle");

    // A button switched off by the game (no skip offer) is never pressed, even where it stands.
    GameConstants::isLevelFail = true;
    // The flag is only noticed when the manager runs, so the panel needs a frame to open.
    engine.step(1.0 / 60);
    ASSERT_TRUE(UiDriver::isShown("Level Fail Panel"));
    // Set after the panel has opened and just before the press, so nothing in between can switch
    // the button on again.
    gpm->skipBtn->GetComponent<Button>()->interactable = false;
    EXPECT_EQ(UiDriver::pressAt(UiDriver::rectOf("Skip Level").center()), "");
}

TEST_F(GamePlayLayoutTest, HoldingTheThrottlePedalWithTheMouseRidesAndLettingGoStopsTheDrive) {
    seconds(4);  // the countdown is over
    // Both messages are dismissed first, leaving the pedal free for the mouse.
    UiDriver::press("Objective Dialog/Dialog Box/OK");
    UiDriver::press("Got It");
    BikeControl* bike = gpm->player->GetComponent<BikeControl>();
    ASSERT_TRUE(bike);
    Vector2 c = UiDriver::rectOf("Throttle").center();
    // The window writes the pointer as the engine's input counts it, from the bottom-left corner.
    VirtualInput::SetMousePosition({c.x, Screen::height - c.y, 0});
    // The pointer is already over the pedal when the button goes down, so the press begins there.
    VirtualInput::SetKey(KeyCode::Mouse0, true);
    float before = bike->speed;
    seconds(3);
    EXPECT_EQ(bike->accelFwd, 1.0f);
    EXPECT_GT(bike->speed, before + 20.0f);
    VirtualInput::SetKey(KeyCode::Mouse0, false);
    // Six frames are enough for the release to reach the bike's input; both throttle values must
    // then be exactly 0.
    seconds(0.1);
    EXPECT_EQ(bike->accelFwd, 0.0f);
    EXPECT_EQ(bike->accel, 0.0f);
    float released = bike->speed;
    // With the throttle at 0 the bike rolls on and has to lose speed by itself.
    seconds(2);
    EXPECT_LT(bike->speed, released);
}

}  // namespace

namespace {

// A full-screen advert from the simulated network lies over the whole race UI until its time is up or
// the viewer closes it.
TEST_F(GamePlayLayoutTest, AFullScreenAdvertTakesEveryPressUntilItIsGone) {
    seconds(4);
    UiDriver::press("Objective Dialog/Dialog Box/OK");
    UiDriver::press("Got It");
    auto& rt = SdkRuntime::get();
    // Puts a simulated interstitial on screen for the given number of seconds and tells whether it
    // was accepted.
    auto show = [&rt](double length) {
        SdkRuntime::Showing s;
        s.ad = {"primary", "interstitial", "test-unit", 0};
        s.length = length;
        s.quitAfter = length;
        return rt.putOnScreen(std::move(s));
    };
    ASSERT_TRUE(show(2.0));
    Vector2 pause = UiDriver::rectOf("Main Canvas/Pause").center();
    // The point is that of a working HUD button, so an empty answer shows that the advert took the
    // press.
    EXPECT_EQ(UiDriver::pressAt(pause), "");
    EXPECT_FALSE(UiDriver::isShown("Pause Panel"));
    auto parts = AdOverlay::parts(rt, Screen::width, Screen::height);
    // The parts come in a fixed order: the full-screen area, the countdown text and last the close
    // button.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].kind, AdOverlay::Part::Kind::FullScreen);
    EXPECT_EQ(parts[1].text, "2");  // the countdown
    // Slightly longer than the advert's 2 s, so it has run out by itself.
    seconds(2.1);
    EXPECT_FALSE(rt.onScreen());
    EXPECT_TRUE(AdOverlay::parts(rt, Screen::width, Screen::height).empty());
    EXPECT_EQ(UiDriver::pressAt(pause), "Main Canvas/Pause");
    EXPECT_TRUE(UiDriver::isShown("Pause Panel"));
    // The pause panel has to go first, or it would be the thing covering the pause button in the
    // second half.
    UiDriver::press("Resume");

    // Closed by its close button long before its end.
    ASSERT_TRUE(show(30.0));
    Rect close = AdOverlay::parts(rt, Screen::width, Screen::height).back().rect;
    EXPECT_EQ(UiDriver::pressAt(pause), "");
    // The close button belongs to the advert and not to the game's UI, so the driver names no
    // button although the press works.
    EXPECT_EQ(UiDriver::pressAt(close.center()), "");
    // The advert is gone after the next frame, about 30 s before its own end.
    engine.step(1.0 / 60);
    EXPECT_FALSE(rt.onScreen());
    EXPECT_EQ(UiDriver::pressAt(pause), "Main Canvas/Pause");
}

}  // namespace

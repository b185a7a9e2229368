#include "scenes/GamePlayHud.hpp"

// Held controls are pointer widgets (pressed and released like a finger on glass); one-shot controls are
// buttons. Each feeds the same bike-camera operation that the autopilot calls.
//
// Layout on the 1280x720 reference canvas, as a designer lays it out for thumbs on glass: place and rank
// list top left, the clocks top centre, kills and pause top right with the minimap under them, speed,
// gear, tachometer and boost above the pedals at the bottom right, steering and the hand brake at the
// bottom left, the small one-shot buttons at the bottom centre (above a banner's strip). Every widget
// keeps 3 % of the screen from the edges (44 units across, enough on a 19.5:9 phone; 24 up and down),
// and each corner group is anchored to its own corner, so a wide phone only pulls the groups apart.

#include <string>

#include "bike/BikeCamera.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kits/SoundCue.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/Timer.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/UiLook.hpp"

using namespace eng;

namespace {

constexpr Vector2 kTopLeft{0, 1}, kTop{.5f, 1}, kTopRight{1, 1}, kLeft{0, .5f}, kCentre{.5f, .5f},
    kRight{1, .5f}, kBottomLeft{0, 0}, kBottom{.5f, 0}, kBottomRight{1, 0};

GameObject& make(Scene& s, const std::string& name, GameObject* parent, bool active = true) {
    return GamePlayScene::part(s, name, parent, active);
}

/// A UI object pinned at one anchor of its parent (pivot at the same point).
GameObject& placed(Scene& s, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   bool active = true) {
    GameObject& o = make(s, name, parent, active);
    o.AddComponent<RectTransform>().Place(anchor, pos, size);
    return o;
}

Text* text(Scene& s, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
           const UiLook::Font& font, bool active = true, const std::string& initial = "") {
    Text& t = placed(s, name, parent, anchor, pos, size, active).AddComponent<Text>();
    t.text = initial;
    UiLook::apply(t, font);
    return &t;
}

void pedal(Scene& s, GameObject& parent, const std::string& name, const std::string& glyph, Vector2 anchor,
           Vector2 pos, Vector2 size, std::function<void()> down, std::function<void()> up) {
    GameObject& o = placed(s, name, &parent, anchor, pos, size);
    Image& img = o.AddComponent<Image>();
    img.sprite = UiLook::kPedal;
    img.color = UiLook::get().control;
    img.cornerRadius = UiLook::get().pedalCorner;
    PointerEvents& p = o.AddComponent<PointerEvents>();
    p.onPointerDown.push_back(std::move(down));
    p.onPointerUp.push_back(std::move(up));
    GameObject& label = make(s, "Label", &o);
    label.AddComponent<RectTransform>().Stretch();
    // A short label (an arrow, "GAS") reads best big; longer words fit the plate.
    bool symbol = glyph.size() <= 3;
    UiLook::apply(label.AddComponent<Text>(), symbol ? UiLook::get().bigNumber : UiLook::get().controlGlyph).text = glyph;
}

void button(Scene& s, GameObject& parent, const std::string& name, const std::string& glyph, Vector2 anchor,
            Vector2 pos, Vector2 size, std::function<void()> press) {
    GameObject& o = placed(s, name, &parent, anchor, pos, size);
    Image& img = o.AddComponent<Image>();
    img.sprite = UiLook::kRound;
    img.color = UiLook::get().control;
    o.AddComponent<Button>().onClick.push_back(std::move(press));
    GameObject& label = make(s, "Label", &o);
    label.AddComponent<RectTransform>().Stretch();
    bool symbol = glyph.rfind("\u275A", 0) == 0;  // the pause bars
    UiLook::apply(label.AddComponent<Text>(), symbol ? UiLook::get().medium : UiLook::get().smallGlyph).text = glyph;
}

void controls(Scene& s, GameObject& canvas, GamePlayManager& gpm, BikeCamera& cam) {
    const UiLook& look = UiLook::get();
    const float e = look.edge, gap = 20;
    const Vector2 round{look.roundButton, look.roundButton};
    GameObject& pad = make(s, "Controls", &canvas);
    pad.AddComponent<RectTransform>().Stretch();
    pedal(s, pad, "Throttle", "GAS", kBottomRight, {-e, 24}, look.throttle, [&cam] { cam.BikeAccelForward(1); },
          [&cam] { cam.BikeAccelForward(0); });
    pedal(s, pad, "Brake", "BRAKE", kBottomRight, {-e - look.throttle.x - gap, 24}, look.brake, [&cam] { cam.BikeAccelBack(-1); },
          [&cam] { cam.BikeAccelBack(0); });
    pedal(s, pad, "Left", "\u25C0", kBottomLeft, {e, 24}, look.steer, [&cam] { cam.BikeSteer(-1); },
          [&cam] { cam.BikeSteer(0); });
    pedal(s, pad, "Right", "\u25B6", kBottomLeft, {e + look.steer.x + gap, 24}, look.steer, [&cam] { cam.BikeSteer(1); },
          [&cam] { cam.BikeSteer(0); });
    pedal(s, pad, "Boost", "BOOST", kBottomRight, {-e, 24 + look.throttle.y + 16}, look.boostPedal, [&cam] { cam.BikeShift(true); },
          [&cam] { cam.BikeShift(false); });
    pedal(s, pad, "HandBrake", "STOP", kBottomLeft, {e, 24 + look.steer.y + 16}, look.handBrake, [&cam] { cam.BikeHandBrake(true); },
          [&cam] { cam.BikeHandBrake(false); });
    button(s, pad, "Reset", "RESET", kBottom, {-(look.roundButton + 16), 70}, round, [&cam] { cam.RestBike(); });
    button(s, pad, "Camera", "CAM", kBottom, {0, 70}, round, [&cam] { cam.CameraSwitch(); });
    button(s, pad, "Steering", "TILT", kBottom, {look.roundButton + 16, 70}, round, [&gpm] { gpm.changeControls(); });
    button(s, canvas, "Pause", "\u275A\u275A", kTopRight, {-e, -24}, {look.pauseButton, look.pauseButton}, [&gpm] { gpm.pauseGame(); });
}

void gauges(Scene& s, GameObject& canvas, BikeCamera& cam) {
    GameObject& dash = placed(s, "Dashboard", &canvas, kBottomRight, {-174, 200}, {330, 150});
    cam.BikeUI.speedText = text(s, "Speed", &dash, kTopLeft, {0, -2}, {160, 64}, UiLook::get().speed, true, "0");
    cam.BikeUI.speedText->alignment = TextAnchor::MiddleRight;
    text(s, "Speed Unit", &dash, kTopLeft, {0, -66}, {160, 26}, UiLook::get().label, true, "KM/H")->alignment =
        TextAnchor::MiddleRight;

    // The needle sweeps clockwise from down (rest) over the top to the right: the gear sits in the
    // quarter it never crosses, bottom right.
    const float tach = UiLook::get().tachometer;
    GameObject& dial = placed(s, "Tachometer", &dash, kRight, {0, 0}, {tach, tach});
    Image& face = dial.AddComponent<Image>();
    face.sprite = UiLook::kDial;
    face.color = UiLook::get().panel;
    face.raycastTarget = false;
    GameObject& needle = make(s, "Tachometer Needle", &dial);
    auto& nr = needle.AddComponent<RectTransform>();
    nr.Place(kCentre, {0, 0}, {8, tach * 0.41f});
    nr.pivot = {0.5f, 0.08f};
    Image& needleImage = needle.AddComponent<Image>();
    needleImage.color = UiLook::get().needle;
    needleImage.raycastTarget = false;
    cam.BikeUI.tachometerNeedle = &needleImage;
    cam.BikeUI.GearText = text(s, "Gear", &dial, kCentre, {36, -40}, {60, 40}, UiLook::get().gear, true, "N");

    // The bar is a child of its frame, pivoted at its left end: the bike camera scales it by the boost reserve.
    GameObject& frame = placed(s, "Boost Frame", &dash, kBottomLeft, {0, 8}, UiLook::get().boostBar);
    Image& back = frame.AddComponent<Image>();
    back.color = UiLook::get().panel;
    back.cornerRadius = UiLook::get().barCorner;
    back.raycastTarget = false;
    GameObject& bar = make(s, "Boost Bar", &frame);
    auto& br = bar.AddComponent<RectTransform>();
    br.Stretch();
    br.pivot = {0, 0.5f};
    Image& boost = bar.AddComponent<Image>();
    boost.color = UiLook::get().boost;
    boost.cornerRadius = UiLook::get().barCorner;
    boost.fillAmount = 1;
    boost.raycastTarget = false;
    cam.BikeUI.barShiftGUI = &boost;
    text(s, "Boost Label", &dash, kBottomLeft, {0, 34}, {160, 24}, UiLook::get().label, true, "BOOST")->alignment =
        TextAnchor::MiddleLeft;
}

}  // namespace

GameObject& GamePlayHud::messageStrip(Scene& s, const std::string& name, GameObject& canvas, bool active) {
    GameObject& strip = placed(s, name, &canvas, kTop, {0, -UiLook::get().stripTop}, UiLook::get().stripSize, active);
    Image& card = strip.AddComponent<Image>();
    card.sprite = UiLook::kCard;
    card.color = UiLook::get().panel;
    card.cornerRadius = UiLook::get().stripCorner;
    return strip;
}

namespace {

void countdown(Scene& s, GameObject& root, LevelManager& lm) {
    // The digits sit in the frame, so hiding the frame at the start hides whichever digit is still up.
    // Below the middle, clear of the message strip above it, so the objective stays readable meanwhile.
    GameObject& frame = placed(s, "Countdown", &root, kCentre, {0, -100}, {200, 200}, false);
    Image& ring = frame.AddComponent<Image>();
    ring.sprite = UiLook::kRound;
    ring.color = UiLook::get().panel;
    ring.raycastTarget = false;
    // A beep as each digit shows, a higher one as the countdown hides on "go". The sounds sit outside the
    // frame, which hides at the start.
    GameObject& sounds = make(s, "Countdown Sounds", &root);
    auto beep = [&](const char* name, const char* clip, float length) {
        AudioSource& a = make(s, name, &sounds).AddComponent<AudioSource>();
        a.clip = std::make_shared<AudioClip>(AudioClip{clip, length});
        return &a;
    };
    AudioSource* tick = beep("Beep", "beep", 0.25f);
    for (const char* digit : {"3", "2", "1"}) {
        GameObject& d = make(s, std::string("Countdown ") + digit, &frame, false);
        d.AddComponent<RectTransform>().Stretch();
        UiLook::apply(d.AddComponent<Text>(), UiLook::get().countdown).text = digit;
        d.AddComponent<SoundCue>().onShow = tick;
        lm.countDown.push_back(&d);
    }
    frame.AddComponent<SoundCue>().onHide = beep("Beep Go", "beep-go", 0.6f);
    lm.countDown.push_back(&frame);
}

void standings(Scene& s, GameObject& canvas, LevelManager& lm) {
    // Its own canvas above the level-complete panel, standing in the card's left half, so the table reads
    // on the card once the race is decided.
    GameObject& table = placed(s, "Standings", &canvas, kRight, {-UiLook::get().standingsRight(), -20},
                               {UiLook::get().standingsWidth, 5 * 56}, true);
    table.GetComponent<RectTransform>()->pivot = {1, .5f};
    table.AddComponent<Canvas>().sortingOrder = UiLook::kStandingsOrder;
    const float w = UiLook::get().standingsWidth;
    for (int r = 1; r <= 5; ++r) {
        GameObject& row = placed(s, "Row " + std::to_string(r), &table, kTopLeft, {0, -56.0f * (r - 1)}, {w, 52});
        Text* name = text(s, "Name", &row, kLeft, {24, 0}, {w - 184, 48}, UiLook::get().row, false);
        name->alignment = TextAnchor::MiddleLeft;
        lm.posCheck.push_back(name);
        GameObject& marker = placed(s, "You Marker", &row, kLeft, {0, 0}, {10, 44}, false);
        Image& m = marker.AddComponent<Image>();
        m.color = UiLook::get().accent;
        m.cornerRadius = 4;
        lm.pointerInPanel.push_back(&marker);
        Text* time = text(s, "Time", &row, kRight, {-8, 0}, {140, 48}, UiLook::get().row, false);
        time->alignment = TextAnchor::MiddleRight;
        lm.timersInPanel.push_back(time);
        Text* yours = text(s, "Your Time", &row, kRight, {-8, 0}, {140, 48}, UiLook::get().row, false);
        yours->alignment = TextAnchor::MiddleRight;
        lm.playerTimerInPanel.push_back(yours);
    }
}

}  // namespace

GamePlayHud::Made GamePlayHud::build(Scene& s, GamePlayManager& gpm, LevelManager& lm, BikeCamera& cam) {
    Made made;
    const UiLook& look = UiLook::get();
    GameObject& canvas = make(s, "Main Canvas", nullptr);
    canvas.AddComponent<Canvas>().sortingOrder = UiLook::kHudOrder;
    canvas.AddComponent<RectTransform>();
    made.canvas = &canvas;
    gpm.mainCanvas = &canvas;

    gpm.time->text = text(s, "Time Left", &canvas, kTop, {0, -24}, {320, 60}, UiLook::get().bigNumber);
    gpm.timeCompletion = text(s, "Elapsed", &canvas, kTop, {0, -86}, {240, 34}, UiLook::get().label, true, "0:00");
    gpm.RacePositionText = text(s, "Race Position", &canvas, kTopLeft, {look.edge, -24}, {340, 60}, UiLook::get().bigNumber);
    gpm.RacePositionText->alignment = TextAnchor::MiddleLeft;
    lm.PostitionText = text(s, "Position", &canvas, kTopLeft, {look.edge, -86}, {200, 34}, UiLook::get().label);
    lm.PostitionText->alignment = TextAnchor::MiddleLeft;
    lm.killText = text(s, "Kills", &canvas, kTopRight, {-(look.edge + look.pauseButton + 20), -24}, {160, 60}, UiLook::get().medium, true, "0");
    lm.killText->alignment = TextAnchor::MiddleRight;
    gpm.rewardText = text(s, "Reward Message", &canvas, kTop, {0, -130}, {560, 34}, UiLook::get().label);
    GameObject& rankList = placed(s, "Rank List", &canvas, kTopLeft, {look.edge, -128}, {280, 5 * 26});
    for (int i = 1; i <= 5; ++i) {
        Text* t = text(s, "Rank " + std::to_string(i), &rankList, kTopLeft, {0, -26.0f * (i - 1)}, {280, 26},
                       UiLook::get().small);
        t->alignment = TextAnchor::MiddleLeft;
        made.ranks.push_back(t);
    }
    gauges(s, canvas, cam);
    controls(s, canvas, gpm, cam);
    standings(s, canvas, lm);

    GameObject& overlay = make(s, "Overlay", nullptr);
    overlay.AddComponent<Canvas>().sortingOrder = UiLook::kOverlayOrder;
    countdown(s, overlay, lm);
    // The tutorial takes the message strip once the objective dialog is closed (it starts hidden).
    GameObject& tutorial = messageStrip(s, "Tutorial", overlay, false);
    GameObject& hint = placed(s, "Hint", &tutorial, kLeft, {20, 0}, {UiLook::get().stripSize.x - 220, UiLook::get().stripSize.y - 16});
    Text& hintText = UiLook::apply(hint.AddComponent<Text>(), UiLook::get().small);
    hintText.text = "Hold the right pedal to ride, tilt with the arrows, boost when the bar is full";
    hintText.alignment = TextAnchor::MiddleLeft;
    GameObject& gotIt = placed(s, "Got It", &tutorial, kRight, {-20, 0}, {170, 64});
    UiLook::styleButton(s, gotIt, "Got It", true);
    gotIt.AddComponent<Button>().onClick.push_back([&gpm] { gpm.tutorail1End(); });
    gpm.tutorial1 = &tutorial;

    GameObject& map = make(s, "MiniMap Canvas", nullptr);
    map.AddComponent<Canvas>().sortingOrder = UiLook::kMapOrder;
    const float side = UiLook::get().minimap;
    GameObject& frame = placed(s, "MiniMap", &map, kTopRight, {-UiLook::get().edge, -112}, {side, side});
    Image& mapImage = frame.AddComponent<Image>();
    mapImage.sprite = UiLook::kMiniMap;
    mapImage.color = UiLook::get().panel;
    mapImage.cornerRadius = 12;
    mapImage.raycastTarget = false;
    gpm.miniMapCanvas = &map;
    return made;
}

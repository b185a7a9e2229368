/*
 * Creates the widgets and stores their addresses in fields of the race controller, the level
 * set-up and the bike camera, which is how those objects reach them later. Player input runs the
 * other way: each control holds a callback into the camera or the race controller. The callbacks
 * capture by reference, so both objects must outlive the widgets. The main HUD, the overlay and
 * the minimap are separate roots, so each can be shown or hidden alone.
 */
#include "scenes/GamePlayHud.hpp"

// Held controls are pointer widgets (pressed and released like a finger on glass); one-shot controls are
// buttons. Each feeds the same bike-camera operation that the autopilot calls.

#include <string>

#include "bike/BikeCamera.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/Timer.hpp"
#include "scenes/GamePlayScene.hpp"

using namespace eng;

namespace {

GameObject& make(Scene& s, const std::string& name, GameObject* parent, bool active = true) {
    return GamePlayScene::part(s, name, parent, active);
}

Text* text(Scene& s, const std::string& name, GameObject* parent, bool active = true, const std::string& initial = "") {
    Text& t = make(s, name, parent, active).AddComponent<Text>();
    t.text = initial;
    return &t;
}

void pedal(Scene& s, GameObject& parent, const std::string& name, std::function<void()> down,
           std::function<void()> up) {
    GameObject& o = make(s, name, &parent);
    o.AddComponent<Image>().sprite = name;
    PointerEvents& p = o.AddComponent<PointerEvents>();
    p.onPointerDown.push_back(std::move(down));
    p.onPointerUp.push_back(std::move(up));
}

void button(Scene& s, GameObject& parent, const std::string& name, std::function<void()> press) {
    GameObject& o = make(s, name, &parent);
    o.AddComponent<Image>().sprite = name;
    o.AddComponent<Button>().onClick.push_back(std::move(press));
}

void controls(Scene& s, GameObject& canvas, GamePlayManager& gpm, BikeCamera& cam) {
    GameObject& pad = make(s, "Controls", &canvas);
    // Each release sends the neutral value, 0 or false, to the same call its press used. Left and
    // Right share one steering call, with -1 and 1, and either release sends 0.
    pedal(s, pad, "Throttle", [&cam] { cam.BikeAccelForward(1); }, [&cam] { cam.BikeAccelForward(0); });
    pedal(s, pad, "Brake", [&cam] { cam.BikeAccelBack(-1); }, [&cam] { cam.BikeAccelBack(0); });
    pedal(s, pad, "Left", [&cam] { cam.BikeSteer(-1); }, [&cam] { cam.BikeSteer(0); });
    pedal(s, pad, "Right", [&cam] { cam.BikeSteer(1); }, [&cam] { cam.BikeSteer(0); });
    pedal(s, pad, "Boost", [&cam] { cam.BikeShift(true); }, [&cam] { cam.BikeShift(false); });
    pedal(s, pad, "HandBrake", [&cam] { cam.BikeHandBrake(true); }, [&cam] { cam.BikeHandBrake(false); });
    button(s, pad, "Reset", [&cam] { cam.RestBike(); });
    button(s, pad, "Camera", [&cam] { cam.CameraSwitch(); });
    button(s, pad, "Steering", [&gpm] { gpm.changeControls(); });
    // Hangs on the canvas, not on the pad, so hiding the pad leaves it in reach.
    button(s, canvas, "Pause", [&gpm] { gpm.pauseGame(); });
}

void gauges(Scene& s, GameObject& canvas, BikeCamera& cam) {
    GameObject& dash = make(s, "Dashboard", &canvas);
    cam.BikeUI.speedText = text(s, "Speed", &dash, true, "0");
    cam.BikeUI.GearText = text(s, "Gear", &dash, true, "N");
    cam.BikeUI.tachometerNeedle = &make(s, "Tachometer Needle", &dash).AddComponent<Image>();
    Image& boost = make(s, "Boost Bar", &dash).AddComponent<Image>();
    boost.fillAmount = 1;
    cam.BikeUI.barShiftGUI = &boost;
}

void countdown(Scene& s, GameObject& root, LevelManager& lm) {
    // The digits sit in the frame, so hiding the frame at the start hides whichever digit is still up.
    GameObject& frame = make(s, "Countdown", &root, false);
    frame.AddComponent<Image>().sprite = "Countdown Frame";
    // Digits are added in counting order, from "3" to "1". Each starts hidden inside a hidden
    // frame, so both must be activated before a digit is seen.
    for (const char* digit : {"3", "2", "1"}) {
        GameObject& d = make(s, std::string("Countdown ") + digit, &frame, false);
        d.AddComponent<Text>().text = digit;
        lm.countDown.push_back(&d);
    }
    // Added last, so in a list that was empty before, the digits take indices 0 to 2 and the frame
    // index 3.
    lm.countDown.push_back(&frame);
}

void standings(Scene& s, GameObject& canvas, LevelManager& lm) {
    GameObject& table = make(s, "Standings", &canvas);
    // One pass adds one entry to each of the four lists, so index r - 1 means the same row in all
    // of them, provided they start empty: row 3 is index 2. The cells start hidden while their row
    // stays active, so each can be switched on by itself.
    for (int r = 1; r <= 5; ++r) {
        GameObject& row = make(s, "Row " + std::to_string(r), &table);
        lm.posCheck.push_back(text(s, "Name", &row, false));
        lm.pointerInPanel.push_back(&make(s, "You Marker", &row, false));
        lm.timersInPanel.push_back(text(s, "Time", &row, false));
        lm.playerTimerInPanel.push_back(text(s, "Your Time", &row, false));
    }
}

}  // namespace

GamePlayHud::Made GamePlayHud::build(Scene& s, GamePlayManager& gpm, LevelManager& lm, BikeCamera& cam) {
    Made made;
    GameObject& canvas = make(s, "Main Canvas", nullptr);
    made.canvas = &canvas;
    gpm.mainCanvas = &canvas;
    // gpm.time is dereferenced here, so the timer must be attached to the controller before the
    // HUD is built; the scene assembly does that in its first step.
    gpm.time->text = text(s, "Time Left", &canvas);
    gpm.timeCompletion = text(s, "Elapsed", &canvas, true, "0:00");
    gpm.RacePositionText = text(s, "Race Position", &canvas);
    lm.PostitionText = text(s, "Position", &canvas);
    lm.killText = text(s, "Kills", &canvas, true, "0");
    gpm.rewardText = text(s, "Reward Message", &canvas);
    GameObject& rankList = make(s, "Rank List", &canvas);
    // Handed back to the caller because the ranking object isn't a parameter here; "Rank 1" lands
    // at index 0.
    for (int i = 1; i <= 5; ++i) made.ranks.push_back(text(s, "Rank " + std::to_string(i), &rankList));
    gauges(s, canvas, cam);
    controls(s, canvas, gpm, cam);
    standings(s, canvas, lm);

    GameObject& overlay = make(s, "Overlay", nullptr);
    countdown(s, overlay, lm);
    GameObject& tutorial = make(s, "Tutorial", &overlay);
    tutorial.AddComponent<Text>().text = "Hold the right pedal to ride, tilt with the arrows, boost when the bar is full";
    button(s, tutorial, "Got It", [&gpm] { gpm.tutorail1End(); });
    gpm.tutorial1 = &tutorial;

    GameObject& map = make(s, "MiniMap Canvas", nullptr);
    map.AddComponent<Image>().sprite = "MiniMap";
    gpm.miniMapCanvas = &map;
    return made;
}

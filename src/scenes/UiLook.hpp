#pragma once
/// The one look of the game's screen UI, shared by the builders of the race and the menus: text sizes and weights, colours, margins
/// and the sizes of cards, plates and bars, as a designer tunes them in data/ui.json; and in code what is
/// not a matter of taste: the shapes the renderer draws and the canvases' sorting orders. Sizes are
/// reference units of the 1280x720 canvas.
#include <string>

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class DataFile;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace eng

/// A text's size, weight and colour.
struct UiFont {
    int size = 24;
    bool bold = false;
    eng::Color color = eng::Color::white();
};

class UiLook {
public:
    using Font = UiFont;

    // Numbers the player reads at a glance are big and bold; everything else at least 22.
    Font bigNumber, speed, medium, label, small, row, gear, countdown, body, title, button, mainButton, controlGlyph,
        smallGlyph, coins, menuTitle, playButton;

    eng::Color control, panel, card, backdrop, accent, boost, needle, primary, secondary;
    /// Behind a loading screen (opaque, so nothing of the scene being left shows through), and a lock's
    /// badge (a disc the light padlock stands out on, over any picture or plate).
    eng::Color loading, lockBadge;
    /// The minimap: the course's line, the player's dot and the opponents' dots.
    eng::Color mapTrack, mapPlayer, mapOpponent;
    /// The dark edge round the letters of every text, so they read on snow and on mud alike.
    eng::Color textEdge{0, 0, 0, 0.8f};
    /// The share of the loading spinner's ring its turning arc takes.
    float spinnerArc = 0.3f;

    /// Kept clear of the screen's edges (3 % of a 19.5:9 phone's width).
    float edge = 44;
    /// Corner rounding of the plates.
    float buttonCorner = 14, pedalCorner = 18, cardCorner = 22, stripCorner = 18, barCorner = 6;

    /// The message strip over the race: its top from the screen's top, and its size. It must stay between
    /// the top HUD and the gauges (from 302 up on a 19.5:9 phone, whose canvas is 652 tall).
    float stripTop = 172;
    eng::Vector2 stripSize{600, 120};

    /// The level-complete card, and the standings table standing in its left half.
    eng::Vector2 completeCard{900, 600};
    float standingsWidth = 440;

    // The HUD's plates and bars.
    eng::Vector2 throttle{150, 170}, brake{130, 130}, steer{130, 130}, boostPedal{110, 110}, handBrake{130, 84};
    float roundButton = 76, pauseButton = 80, tachometer = 150, minimap = 180;
    eng::Vector2 boostBar{160, 22};

    /// From the screen's right edge to the standings table's right edge: the card's left half, 20 inside.
    float standingsRight() const { return edge + completeCard.x - 20.0f - standingsWidth; }

    /// The look of data/ui.json, read once and kept (a bad file throws DataError naming the field, each time
    /// it is asked for).
    static const UiLook& get();
    /// Reads a look; throws DataError naming the file and the field of a missing or out-of-range value.
    static UiLook read(const eng::DataFile& file);

    // Shapes the renderer draws itself (a PNG of the same name in data/resources/ui/ replaces one).
    static constexpr const char* kPedal = "pedal";
    static constexpr const char* kRound = "round";
    static constexpr const char* kCard = "card";
    static constexpr const char* kDial = "dial";
    static constexpr const char* kMiniMap = "minimap";
    static constexpr const char* kButtonShape = "button";
    static constexpr const char* kSpinner = "spinner";  // a ring with a turning arc: "busy"
    static constexpr const char* kLock = "lock";        // a padlock on a disc
    static constexpr const char* kFrame = "frame";      // an outline only, over a picture

    // Canvases, back to front.
    static constexpr int kHudOrder = 0, kMapOrder = 1, kOverlayOrder = 5, kPanelOrder = 10, kStandingsOrder = 11,
                         kConfirmOrder = 12, kRateOrder = 14, kLoadingOrder = 20;

    /// Sets a text's size, weight, colour and the colour of its edge.
    static eng::Text& apply(eng::Text& text, const Font& font);
    /// A panel's card: the rounded dark plate every panel of every scene stands on.
    static eng::Image& styleCard(eng::Image& plate);
    /// The button style of every scene: a rounded plate (the main action green, others slate) and a
    /// centred bold label child named "Label".
    static void styleButton(eng::Scene& scene, eng::GameObject& button, const std::string& label, bool primary);
};

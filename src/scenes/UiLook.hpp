#pragma once
/// The one look of the game's screen UI, shared by every scene's builder: text sizes and weights, colours,
/// the shapes the renderer draws, the canvases' sorting orders and the button style. Sizes are reference
/// units of the 1280x720 canvas.
#include <string>

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class GameObject;
class Scene;
class Text;
}  // namespace eng

/// A text's size, weight and colour.
struct UiFont {
    int size;
    bool bold;
    eng::Color color = eng::Color::white();
};

class UiLook {
public:
    using Font = UiFont;
    // Numbers the player reads at a glance are big and bold; everything else at least 22.
    static constexpr Font kBigNumber{48, true};
    static constexpr Font kSpeed{60, true};
    static constexpr Font kMedium{34, true};
    static constexpr Font kLabel{24, false};
    static constexpr Font kSmall{22, false};
    static constexpr Font kRow{26, true};
    static constexpr Font kGear{30, true};
    static constexpr Font kCountdown{150, true};
    static constexpr Font kBody{24, false};
    static constexpr Font kTitle{42, true};
    static constexpr Font kButton{28, true};
    static constexpr Font kControlGlyph{24, true};
    static constexpr Font kSmallGlyph{22, true};
    static constexpr Font kCoins{34, true, {1.0f, 0.82f, 0.2f, 1.0f}};

    static constexpr eng::Color kControl{0.08f, 0.09f, 0.11f, 0.55f};
    static constexpr eng::Color kPanel{0.09f, 0.10f, 0.13f, 0.88f};
    static constexpr eng::Color kCardColor{0.09f, 0.10f, 0.13f, 0.97f};
    static constexpr eng::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.45f};
    static constexpr eng::Color kAccent{1.0f, 0.58f, 0.1f, 1.0f};
    static constexpr eng::Color kBoost{0.25f, 0.8f, 1.0f, 1.0f};
    static constexpr eng::Color kNeedle{1.0f, 0.32f, 0.2f, 1.0f};
    static constexpr eng::Color kPrimary{0.18f, 0.66f, 0.3f, 1.0f};
    static constexpr eng::Color kSecondary{0.26f, 0.31f, 0.4f, 1.0f};

    // Shapes the renderer draws itself (a PNG of the same name in data/resources/ui/ replaces one).
    static constexpr const char* kPedal = "pedal";
    static constexpr const char* kRound = "round";
    static constexpr const char* kCard = "card";
    static constexpr const char* kDial = "dial";
    static constexpr const char* kMiniMap = "minimap";
    static constexpr const char* kButtonShape = "button";

    // Canvases, back to front.
    static constexpr int kHudOrder = 0, kMapOrder = 1, kOverlayOrder = 5, kPanelOrder = 10, kStandingsOrder = 11,
                         kConfirmOrder = 12, kRateOrder = 14, kLoadingOrder = 20;

    // Screen edge margin, and the level-complete card that the standings table shares.
    static constexpr float kEdge = 44.0f;  // 3 % of a 19.5:9 phone's width
    static constexpr float kCompleteCardWidth = 900.0f, kCompleteCardHeight = 600.0f;
    static constexpr float kStandingsWidth = 440.0f;
    /// The message strip over the race: its top from the screen's top, and its size. It sits between the
    /// top HUD (down to 164) and the gauges (from 302 up on a 19.5:9 phone, whose canvas is 652 tall).
    static constexpr float kStripTop = 172.0f;
    static constexpr eng::Vector2 kStripSize{600.0f, 120.0f};
    /// From the screen's right edge to the table's right edge: the card's left half, 20 inside the card.
    static constexpr float kStandingsRight = kEdge + kCompleteCardWidth - 20.0f - kStandingsWidth;

    /// Sets a text's size, weight and colour.
    static eng::Text& apply(eng::Text& text, const Font& font);
    /// The button style of every scene: a rounded plate (the main action green, others slate) and a
    /// centred bold label child named "Label".
    static void styleButton(eng::Scene& scene, eng::GameObject& button, const std::string& label, bool primary);
};

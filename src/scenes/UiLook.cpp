/*
 * Turns ui.json into one shared UiLook and puts it on texts, cards and buttons. Reading goes
 * section by section through small helpers that check a node's range and element count before
 * converting it. The result is kept after the first successful read, and the styling functions
 * fetch it from there, so whichever of them runs first may load the file and may throw.
 */
#include "scenes/UiLook.hpp"

#include <memory>

#include "platform/core/DataFile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

using namespace eng;

namespace {

// Three numbers give an opaque colour: [0.2, 0.4, 0.6] gets alpha 1, while a fourth number sets
// alpha itself.
Color colour(const DataNode& n) {
    std::vector<float> v = n.numbers(0, 1);
    // The count is checked before v is indexed, so this relies on fail() throwing instead of
    // returning.
    if (v.size() != 3 && v.size() != 4) n.fail("a colour [r, g, b] or [r, g, b, a], each 0 to 1");
    return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

// The size must be present and lie within 12 to 300; weight and colour may be left out, which
// gives regular weight and UiFont's white.
UiFont font(const DataNode& n) {
    UiFont f;
    f.size = n.integer("size", 12, 300);  // below 12 nobody reads it on a phone
    f.bold = n.booleanOr("bold", false);
    if (n.has("color")) f.color = colour(n["color"]);
    return f;
}

/// A width and a height [w, h], each from `min` to `max`.
Vector2 size2(const DataNode& n, double min, double max) {
    std::vector<float> v = n.numbers(min, max);
    if (v.size() != 2) n.fail("a size [width, height]");
    return {v[0], v[1]};
}

}  // namespace

// Fills a local look, so an exception halfway through leaves no partly read look with the caller.
UiLook UiLook::read(const DataFile& file) {
    UiLook l;
    const DataNode root = file.root();
    const DataNode f = root["fonts"];
    l.bigNumber = font(f["bigNumber"]);
    l.speed = font(f["speed"]);
    l.medium = font(f["medium"]);
    l.label = font(f["label"]);
    l.small = font(f["small"]);
    l.row = font(f["row"]);
    l.gear = font(f["gear"]);
    l.countdown = font(f["countdown"]);
    l.body = font(f["body"]);
    l.title = font(f["title"]);
    l.button = font(f["button"]);
    l.mainButton = font(f["mainButton"]);
    l.controlGlyph = font(f["controlGlyph"]);
    l.smallGlyph = font(f["smallGlyph"]);
    l.coins = font(f["coins"]);
    l.menuTitle = font(f["menuTitle"]);
    l.playButton = font(f["playButton"]);

    const DataNode c = root["colors"];
    l.control = colour(c["control"]);
    l.panel = colour(c["panel"]);
    l.card = colour(c["card"]);
    l.backdrop = colour(c["backdrop"]);
    l.accent = colour(c["accent"]);
    l.boost = colour(c["boost"]);
    l.needle = colour(c["needle"]);
    l.primary = colour(c["primary"]);
    l.secondary = colour(c["secondary"]);
    l.loading = colour(c["loading"]);
    l.lockBadge = colour(c["lockBadge"]);
    l.mapTrack = colour(c["mapTrack"]);
    l.mapPlayer = colour(c["mapPlayer"]);
    l.mapOpponent = colour(c["mapOpponent"]);
    l.textEdge = colour(c["textEdge"]);
    l.spinnerArc = root.numberF("spinnerArc", 0.05, 1);

    l.edge = root.numberF("edge", 0, 200);
    const DataNode r = root["corners"];
    l.buttonCorner = r.numberF("button", 0, 100);
    l.pedalCorner = r.numberF("pedal", 0, 100);
    l.cardCorner = r.numberF("card", 0, 100);
    l.stripCorner = r.numberF("strip", 0, 100);
    l.barCorner = r.numberF("bar", 0, 100);

    const DataNode s = root["strip"];
    l.stripTop = s.numberF("top", 0, 700);
    l.stripSize = size2(s["size"], 100, 1200);

    const DataNode done = root["levelComplete"];
    // Read before standingsWidth because its width sets that field's upper limit: a card 900 wide
    // allows 450, and the narrowest, 300, allows 150, still above the lower limit of 100.
    l.completeCard = size2(done["card"], 300, 1200);
    // The table shares the card with the coins and the offers: at most its left half.
    l.standingsWidth = done.numberF("standingsWidth", 100, l.completeCard.x * 0.5);

    const DataNode h = root["hud"];
    l.throttle = size2(h["throttle"], 40, 400);
    l.brake = size2(h["brake"], 40, 400);
    l.steer = size2(h["steer"], 40, 400);
    l.boostPedal = size2(h["boost"], 40, 400);
    l.handBrake = size2(h["handBrake"], 40, 400);
    l.roundButton = h.numberF("roundButton", 40, 200);
    l.pauseButton = h.numberF("pauseButton", 40, 200);
    l.tachometer = h.numberF("tachometer", 60, 400);
    l.minimap = h.numberF("minimap", 60, 400);
    l.boostBar = size2(h["boostBar"], 10, 400);
    return l;
}

const UiLook& UiLook::get() {
    static std::unique_ptr<UiLook> kept;
    // The pointer is set once read() has returned, so after a failure it stays empty and the next
    // call loads the file again.
    if (!kept) kept = std::make_unique<UiLook>(read(DataFile::load("ui.json")));
    return *kept;
}

// The edge colour comes from the shared look and not from the font passed in. Returning the same
// text lets a caller go on setting it, as styleButton does with the label.
Text& UiLook::apply(Text& text, const Font& font) {
    text.fontSize = font.size;
    text.bold = font.bold;
    text.color = font.color;
    text.shadowColor = get().textEdge;
    return text;
}

// Sets sprite, colour and corner radius; the plate's size and place stay the caller's to set.
Image& UiLook::styleCard(Image& plate) {
    const UiLook& look = get();
    plate.sprite = kCard;
    plate.color = look.card;
    plate.cornerRadius = look.cardCorner;
    return plate;
}

void UiLook::styleButton(Scene& scene, GameObject& button, const std::string& label, bool primary) {
    const UiLook& look = get();
    // A button that already has an Image keeps that component and is restyled, so it does not end
    // up with two plates.
    Image* existing = button.GetComponent<Image>();
    Image& plate = existing ? *existing : button.AddComponent<Image>();
    plate.sprite = kButtonShape;
    plate.color = primary ? look.primary : look.secondary;
    plate.cornerRadius = look.buttonCorner;
    // A new label child is made on each call, so a button should be styled once.
    GameObject& l = scene.CreateGameObject("Label", &button.transform());
    l.AddComponent<RectTransform>().Stretch();
    apply(l.AddComponent<Text>(), primary ? look.mainButton : look.button).text = label;
}

/*
 * Builds the objects and widgets that menu scenes are assembled from. The constructor makes the
 * canvas first, because widget() hangs anything without a parent on it. Every piece starts in
 * object(); widget() adds the rect transform, and the panels, buttons, plates, labels and loading
 * overlay are layered on that, with colours and styles from UiLook.
 */
#include "scenes/MenuParts.hpp"

#include "menus/BgSoundController.hpp"
#include "menus/RadialLoadingBar.hpp"
#include "platform/kits/ConstantMotion.hpp"
#include "platform/core/Engine.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/MenuData.hpp"
#include "scenes/UiLook.hpp"

using namespace eng;

namespace {
// How far a panel's dimmed backdrop reaches past its card, in reference units: past the screen's edges on
// any screen shape, wherever the card stands.
constexpr float kBackdropReach = 4000.0f;
}  // namespace

MenuParts::MenuParts(Scene& scene) : s_(scene) {
    canvas_ = &object("Canvas");
    Canvas& c = canvas_->AddComponent<Canvas>();
    c.referenceResolution = {kWidth, kHeight};
    // Halfway between fitting the reference width and fitting its height.
    c.matchWidthOrHeight = 0.5f;
}

// The active state is set before the caller adds any component, so a hidden object is already
// inactive when they arrive.
GameObject& MenuParts::object(const std::string& name, GameObject* parent, bool active) {
    GameObject& o = s_.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    o.SetActive(active);
    return o;
}

GameObject& MenuParts::widget(const std::string& name, GameObject* parent, const Box& box, bool active) {
    GameObject& o = object(name, parent ? parent : canvas_, active);
    // For example, at(1, 1, -24, -24, 280, 64) hangs a 280 by 64 widget from its parent's
    // top-right corner, 24 units in from both edges.
    o.AddComponent<RectTransform>().Place(box.anchor, box.position, box.size);
    return o;
}

GameObject& MenuParts::panel(const std::string& name, const std::string& title, bool active, GameObject* parent,
                             Vector2 size) {
    GameObject& p = widget(name, parent, {{0.5f, 0.5f}, {0, 0}, size}, active);
    // Made before the card and title so that it draws behind them. A 760 by 460 panel gets a 4760
    // by 4460 backdrop, 2000 units past each side.
    GameObject& dim = widget("Backdrop", &p, {{0.5f, 0.5f}, {0, 0}, size + Vector2{kBackdropReach, kBackdropReach}});
    dim.AddComponent<Image>().color = UiLook::get().backdrop;
    GameObject& card = widget("Card", &p, {});
    // Stretching fits the card to the panel, so the default box it was created with doesn't
    // matter.
    card.GetComponent<RectTransform>()->Stretch();
    UiLook::styleCard(card.AddComponent<Image>());
    if (!title.empty()) UiLook::apply(label(p, "Title", at(0.5f, 1, 0, -24, size.x - 60, 64), title), UiLook::get().title);
    return p;
}

GameObject& MenuParts::button(GameObject& parent, const std::string& name, std::function<void()> press,
                              const Box& box, const std::string& text, bool primary) {
    GameObject& o = widget(name, &parent, box);
    // An empty text falls back to the object's name, so "Buy" needs no separate caption while
    // "Previous" can show an arrow.
    UiLook::styleButton(s_, o, text.empty() ? name : text, primary);
    // The press runs long after this call returns, so whatever it captures by reference must live
    // as long as the button.
    o.AddComponent<Button>().onClick.push_back(std::move(press));
    return o;
}

GameObject& MenuParts::plate(const std::string& name, GameObject* parent, const Box& box, bool active) {
    GameObject& o = widget(name, parent, box, active);
    Image& img = o.AddComponent<Image>();
    img.sprite = UiLook::kCard;
    img.color = UiLook::get().panel;
    img.cornerRadius = UiLook::get().buttonCorner;
    return o;
}

Text& MenuParts::label(GameObject& parent, const std::string& name, const Box& box, const std::string& text,
                       int fontSize) {
    Text& t = widget(name, &parent, box).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

// Widgets made later draw in front, so a scene calls this after its other panels.
GameObject& MenuParts::loading() {
    GameObject& overlay = widget("Loading", nullptr, {}, false);
    overlay.GetComponent<RectTransform>()->Stretch();
    overlay.AddComponent<Image>().color = UiLook::get().loading;
    GameObject& bar = widget("Radial Bar", &overlay, at(0.5f, 0.5f, 0, 30, 160, 160));
    Image& ring = bar.AddComponent<Image>();
    ring.sprite = UiLook::kSpinner;
    ring.color = UiLook::get().accent;
    ring.fillAmount = UiLook::get().spinnerArc;
    label(overlay, "Title", at(0.5f, 0.5f, 0, -110, 400, 60), "Loading...", 36).bold = true;
    RadialLoadingBar& radial = overlay.AddComponent<RadialLoadingBar>();
    radial.loadingBar = &bar.transform();
    // One full turn every three seconds. Set before the motion below, which reads it.
    radial.speed = 120;
    // The arc turns clockwise at the bar's speed, in degrees a second.
    bar.AddComponent<ConstantMotion>().rotation = {0, 0, -radial.speed};
    return overlay;
}

// Each call makes another "Click" object, so a scene calls it once and keeps the returned source.
AudioSource& MenuParts::clickSound() {
    AudioSource& click = object("Click").AddComponent<AudioSource>();
    click.clip = std::make_shared<AudioClip>(AudioClip{"click", 0.1f});
    return click;
}

void MenuParts::music() {
    // Read before the keeper is created, so a data error leaves no half-built object in the scene.
    const MenuData::Music m = MenuData::load().music;
    GameObject& keeper = object("Background Music");
    keeper.tag = "Music";
    AudioSource& source = keeper.AddComponent<AudioSource>();
    source.clip = std::make_shared<AudioClip>(AudioClip{m.clip, m.length});
    source.volume = m.volume;
    source.loop = true;
    source.playOnAwake = true;
    // Added last, when the tag and the configured source are already in place.
    keeper.AddComponent<BgSoundController>();
}

#include "scenes/MenuParts.hpp"

#include "menus/BgSoundController.hpp"
#include "menus/RadialLoadingBar.hpp"
#include "platform/core/Engine.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/MenuData.hpp"

using namespace eng;

MenuParts::MenuParts(Scene& scene) : s_(scene) {
    canvas_ = &object("Canvas");
    Canvas& c = canvas_->AddComponent<Canvas>();
    c.referenceResolution = {kWidth, kHeight};
    c.matchWidthOrHeight = 0.5f;
}

GameObject& MenuParts::object(const std::string& name, GameObject* parent, bool active) {
    GameObject& o = s_.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    o.SetActive(active);
    return o;
}

GameObject& MenuParts::widget(const std::string& name, GameObject* parent, const Box& box, bool active) {
    GameObject& o = object(name, parent ? parent : canvas_, active);
    o.AddComponent<RectTransform>().Place(box.anchor, box.position, box.size);
    return o;
}

GameObject& MenuParts::panel(const std::string& name, const std::string& title, bool active, GameObject* parent,
                             Vector2 size) {
    GameObject& p = widget(name, parent, {{0.5f, 0.5f}, {0, 0}, size}, active);
    p.AddComponent<Image>().sprite = name;
    if (!title.empty()) label(p, "Title", at(0.5f, 1, 0, -24, size.x - 60, 64), title, 36);
    return p;
}

GameObject& MenuParts::button(GameObject& parent, const std::string& name, std::function<void()> press,
                              const Box& box, const std::string& text) {
    GameObject& o = widget(name, &parent, box);
    o.AddComponent<Image>().sprite = name;
    Text& t = label(o, "Label", {}, text.empty() ? name : text);
    t.GetComponent<RectTransform>()->Stretch();
    o.AddComponent<Button>().onClick.push_back(std::move(press));
    return o;
}

Text& MenuParts::label(GameObject& parent, const std::string& name, const Box& box, const std::string& text,
                       int fontSize) {
    Text& t = widget(name, &parent, box).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

GameObject& MenuParts::loading() {
    GameObject& overlay = widget("Loading", nullptr, {}, false);
    overlay.GetComponent<RectTransform>()->Stretch();
    overlay.AddComponent<Image>().sprite = "Loading";
    GameObject& bar = widget("Radial Bar", &overlay, at(0.5f, 0.5f, 0, 30, 160, 160));
    bar.AddComponent<Image>().sprite = "radial_bar";
    label(overlay, "Title", at(0.5f, 0.5f, 0, -110, 400, 60), "Loading...", 36);
    RadialLoadingBar& radial = overlay.AddComponent<RadialLoadingBar>();
    radial.loadingBar = &bar.transform();
    radial.speed = 120;
    return overlay;
}

AudioSource& MenuParts::clickSound() {
    AudioSource& click = object("Click").AddComponent<AudioSource>();
    click.clip = std::make_shared<AudioClip>(AudioClip{"click", 0.1f});
    return click;
}

void MenuParts::music() {
    const MenuData::Music m = MenuData::load().music;
    GameObject& keeper = object("Background Music");
    keeper.tag = "Music";
    AudioSource& source = keeper.AddComponent<AudioSource>();
    source.clip = std::make_shared<AudioClip>(AudioClip{m.clip, m.length});
    source.volume = m.volume;
    source.loop = true;
    source.playOnAwake = true;
    keeper.AddComponent<BgSoundController>();
}

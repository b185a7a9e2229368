#include "scenes/MenuParts.hpp"

#include "menus/BgSoundController.hpp"
#include "menus/RadialLoadingBar.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace eng;

MenuParts::MenuParts(Scene& scene) : s_(scene) { canvas_ = &object("Canvas"); }

GameObject& MenuParts::object(const std::string& name, GameObject* parent, bool active) {
    GameObject& o = s_.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    o.SetActive(active);
    return o;
}

GameObject& MenuParts::panel(const std::string& name, const std::string& title, bool active, GameObject* parent) {
    GameObject& p = object(name, parent ? parent : canvas_, active);
    p.AddComponent<Image>().sprite = name;
    if (!title.empty()) label(p, "Title", title);
    return p;
}

GameObject& MenuParts::button(GameObject& parent, const std::string& name, std::function<void()> press,
                              const std::string& text) {
    GameObject& o = object(name, &parent);
    o.AddComponent<Image>().sprite = name;
    label(o, "Label", text.empty() ? name : text);
    o.AddComponent<Button>().onClick.push_back(std::move(press));
    return o;
}

Text& MenuParts::label(GameObject& parent, const std::string& name, const std::string& text) {
    Text& t = object(name, &parent).AddComponent<Text>();
    t.text = text;
    return t;
}

GameObject& MenuParts::loading() {
    GameObject& overlay = panel("Loading", "Loading...");
    GameObject& bar = object("Radial Bar", &overlay);
    bar.AddComponent<Image>().sprite = "radial_bar";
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
    DataNode m = DataFile::load(dataFile()).root()["music"];
    GameObject& keeper = object("Background Music");
    keeper.tag = "Music";
    AudioSource& source = keeper.AddComponent<AudioSource>();
    source.clip = std::make_shared<AudioClip>(AudioClip{m.string("clip"), m.numberF("length", 1, 3600)});
    source.volume = m.numberF("volume", 0, 1);
    source.loop = true;
    source.playOnAwake = true;
    keeper.AddComponent<BgSoundController>();
}

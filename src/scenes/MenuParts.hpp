#pragma once
/// The pieces every menu scene is made of, as a designer lays them out: a canvas, panels, buttons bound to
/// operations, labels, the loading overlay with its radial bar, the click sound and the music keeper.
#include <functional>
#include <string>

namespace eng {
class AudioSource;
class GameObject;
class Scene;
class Text;
}  // namespace eng

class MenuParts {
public:
    explicit MenuParts(eng::Scene& scene);

    eng::GameObject& object(const std::string& name, eng::GameObject* parent = nullptr, bool active = true);
    /// The scene's screen canvas.
    eng::GameObject& canvas() { return *canvas_; }
    eng::GameObject& panel(const std::string& name, const std::string& title, bool active = false,
                           eng::GameObject* parent = nullptr);
    eng::GameObject& button(eng::GameObject& parent, const std::string& name, std::function<void()> press,
                            const std::string& label = "");
    eng::Text& label(eng::GameObject& parent, const std::string& name, const std::string& text = "");
    /// The full-screen loading overlay with its radial bar, hidden.
    eng::GameObject& loading();
    /// The click every menu button plays.
    eng::AudioSource& clickSound();
    /// The background-music keeper (tagged "Music"): the first one made plays on through every scene.
    void music();
    /// The showroom's models read from data/menus.json, and more of the file.
    static const char* dataFile() { return "menus.json"; }

private:
    eng::Scene& s_;
    eng::GameObject* canvas_ = nullptr;
};

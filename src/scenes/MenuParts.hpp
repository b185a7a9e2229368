#pragma once
/// The pieces every menu scene is made of, as a designer lays them out on a 1280×720 canvas: panels,
/// buttons bound to operations, labels, the loading overlay with its radial bar, the click sound and the
/// music keeper. Every widget gets its rect transform: a point of its parent it hangs from (also its
/// pivot), an offset from there and a size, in reference units.
#include <functional>
#include <string>

#include "platform/math/Vector3.hpp"

namespace eng {
class AudioSource;
class GameObject;
class Scene;
class Text;
}  // namespace eng

class MenuParts {
public:
    /// Where a widget sits in its parent: anchor and pivot (0..1, (0, 0) bottom-left), offset, size.
    struct Box {
        eng::Vector2 anchor{0.5f, 0.5f};
        eng::Vector2 position{0, 0};
        eng::Vector2 size{240, 80};
    };
    static Box at(float ax, float ay, float x, float y, float w, float h) { return {{ax, ay}, {x, y}, {w, h}}; }
    static constexpr float kWidth = 1280, kHeight = 720;

    explicit MenuParts(eng::Scene& scene);

    /// A scene object outside the UI (cameras, models, controllers).
    eng::GameObject& object(const std::string& name, eng::GameObject* parent = nullptr, bool active = true);
    /// A UI object in its box under `parent` (the canvas when none).
    eng::GameObject& widget(const std::string& name, eng::GameObject* parent, const Box& box, bool active = true);
    /// The scene's screen canvas.
    eng::GameObject& canvas() { return *canvas_; }
    /// A centred panel with a title along its top; hidden unless `active`. It dims the screen behind it
    /// (and takes every press there) and stands on a rounded card of its size; its widgets are laid out
    /// on the card.
    eng::GameObject& panel(const std::string& name, const std::string& title, bool active = false,
                           eng::GameObject* parent = nullptr, eng::Vector2 size = {760, 460});
    /// A button in the one button style of the game; the main action of a screen is `primary`.
    eng::GameObject& button(eng::GameObject& parent, const std::string& name, std::function<void()> press,
                            const Box& box, const std::string& label = "", bool primary = false);
    eng::Text& label(eng::GameObject& parent, const std::string& name, const Box& box, const std::string& text = "",
                     int fontSize = 28);
    /// A dark rounded plate (a bar or a badge's ground), in the panels' colour.
    eng::GameObject& plate(const std::string& name, eng::GameObject* parent, const Box& box, bool active = true);
    /// The full-screen loading overlay with its radial bar, hidden.
    eng::GameObject& loading();
    /// The click every menu button plays.
    eng::AudioSource& clickSound();
    /// The background-music keeper (tagged "Music"): the first one made plays on through every scene.
    void music();
    /// The menus' designer data.
    static const char* dataFile() { return "menus.json"; }

private:
    eng::Scene& s_;
    eng::GameObject* canvas_ = nullptr;
};

#include "scenes/UiLook.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

using namespace eng;

Text& UiLook::apply(Text& text, const Font& font) {
    text.fontSize = font.size;
    text.bold = font.bold;
    text.color = font.color;
    return text;
}

void UiLook::styleButton(Scene& scene, GameObject& button, const std::string& label, bool primary) {
    Image* existing = button.GetComponent<Image>();
    Image& plate = existing ? *existing : button.AddComponent<Image>();
    plate.sprite = kButtonShape;
    plate.color = primary ? kPrimary : kSecondary;
    plate.cornerRadius = 14;
    GameObject& l = scene.CreateGameObject("Label", &button.transform());
    l.AddComponent<RectTransform>().Stretch();
    apply(l.AddComponent<Text>(), primary ? Font{32, true} : kButton).text = label;
}

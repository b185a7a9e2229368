#pragma once
/// The race's objective dialog: the objective text of the mode and level when the race starts, and the
/// dialog shown over the race (the race display hidden) and hidden again on a timer.
#include <string>

#include "platform/core/Component.hpp"

namespace eng {
class Text;
}

class DialogScript : public eng::Component {
public:
    static constexpr float kShowFor = 3.5f;  ///< up, before the closing animation
    static constexpr float kCloseFor = 1.2f; ///< the closing animation

    eng::Text* dialogText = nullptr;
    /// The race display of the race controller, hidden while the dialog is up. The race scene wires the
    /// controller's `mainCanvas` here: menu code does not see the race's components.
    eng::GameObject* mainCanvas = nullptr;

    void Start() override;

    void showObjBox(const std::string& textToShow);
    void hideObjBox();
    void scaleUp(const std::string& textToDisplay);
    void scaleDown();
    void hideDialog();

    /// The objective of a mode and level; null where the scene's text stays.
    static const char* objective(int mode, int level);

private:
    void setComplete(bool complete);
};

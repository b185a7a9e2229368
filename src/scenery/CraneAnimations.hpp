#pragma once
/// The machine yard: the arms of the machine that `activeCharacter` picks turn each frame by their settings,
/// held inside their limits, until the fork slider is released. `playDrill` starts and stops the drill.
#include "platform/core/Component.hpp"

namespace eng {
class GameObject;
}

class CraneAnimations : public eng::Component {
public:
    eng::GameObject *cutterMainBody = nullptr, *cutterHand = nullptr, *cutterTool = nullptr;
    eng::GameObject *hammerMainBody = nullptr, *hammerHand = nullptr, *hammerTool = nullptr;
    eng::GameObject *excavatorMainBody = nullptr, *excavatorHand = nullptr, *excavatorTool = nullptr,
                    *excavatorScoop = nullptr;
    eng::GameObject* truckBasket = nullptr;
    eng::GameObject* drill = nullptr;
    float bodyTurnFactor = 5.0f, handTurnFactor = 5.0f, toolTurnFactor = 5.0f, scoopTurnFactor = 5.0f,
          basketTurnFactor = 5.0f;
    float bodyRotationVal = 0.0f, handRotationVal = 0.0f, toolRotationVal = 0.0f, scoopRotationVal = 0.0f;

    void Update() override;
    void playDrill(int val);

private:
    enum class Axis { X, Y, Z };
    /// Turns `part` about its local `axis`, then holds it at the clamped angle with the other angles as given.
    static void turn(eng::GameObject* part, Axis axis, float step, float lo, float hi, float fixedY = 0.0f);
};

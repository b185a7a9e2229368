/*
 * Turns the parts of the machine chosen by GameConstants::activeCharacter, each about one local
 * axis and within its own limits. Update picks the parts, steps and limits every frame and turn
 * applies them, while entryCheck holds everything still. playDrill works apart from this,
 * switching the drill's animation and sharing its state through GameConstants.
 */
#include "scenery/CraneAnimations.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/Animator.hpp"
#include "state/GameConstants.hpp"

using namespace eng;

// Rotates the part first, then reads the angle back, clamps it and writes it again: from 98 with a
// step of 5 and hi at 100, the part ends at 100. A null part is skipped, so a machine may lack
// pieces.
void CraneAnimations::turn(GameObject* part, Axis axis, float step, float lo, float hi, float fixedY) {
    if (!part) return;
    Transform& t = part->transform();
    const int i = static_cast<int>(axis);
    Vector3 about;
    about[i] = 1.0f;
    t.Rotate(about * step, Space::Self);
    // The angle reads back in 0..360: an arm turned just below 0 reads near 360 and snaps to its upper limit.
    const float clamped = Mathf::Clamp(t.localEulerAngles()[i], lo, hi);
    // Writing all three angles pins the other two axes, which keeps stray rotation from building
    // up. Only Z takes fixedY, as the truck basket has to stay at -90 about Y while it tips.
    switch (axis) {
        case Axis::X: t.setLocalEulerAngles({clamped, 0, 0}); break;
        case Axis::Y: t.setLocalEulerAngles({0, clamped, 0}); break;
        case Axis::Z: t.setLocalEulerAngles({0, fixedY, clamped}); break;
    }
}

void CraneAnimations::Update() {
    if (GameConstants::entryCheck) return;
    switch (GameConstants::activeCharacter) {
        case 1:
            turn(cutterMainBody, Axis::Z, bodyTurnFactor * bodyRotationVal, 2, 100);
            turn(cutterHand, Axis::X, handTurnFactor * handRotationVal, 50, 120);
            turn(cutterTool, Axis::X, toolTurnFactor * toolRotationVal, 60, 160);
            break;
        case 2:
            turn(hammerMainBody, Axis::Z, bodyTurnFactor * bodyRotationVal, 2, 100);
            turn(hammerHand, Axis::Y, handTurnFactor * handRotationVal, 5, 45);
            turn(hammerTool, Axis::Y, toolTurnFactor * toolRotationVal, 2, 45);
            break;
        case 3:
            turn(excavatorMainBody, Axis::Z, bodyTurnFactor * bodyRotationVal, 2, 130);
            turn(excavatorHand, Axis::X, handTurnFactor * handRotationVal, 2, 65);
            turn(excavatorTool, Axis::X, toolTurnFactor * toolRotationVal, 2, 60);
            turn(excavatorScoop, Axis::X, scoopTurnFactor * scoopRotationVal, 2, 90);
            break;
        case 4:
            // The basket follows the bodies' setting.
            turn(truckBasket, Axis::Z, basketTurnFactor * bodyRotationVal, 50, 100, -90);
            break;
        default: break;
    }
}

// Any nonzero val means on. The shared flag is set even when there is no drill or animator to show
// it.
void CraneAnimations::playDrill(int val) {
    const bool on = val != 0;
    if (drill)
        if (auto* a = drill->GetComponent<Animator>()) a->SetBool("isTrue", on);
    GameConstants::drillerCheck = on;
}

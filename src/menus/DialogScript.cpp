/*
 * Fills the objective text from the active mode and level, and swaps the dialog with the race
 * display. scaleUp starts a timed chain: scaleDown after 3.5 s, then hideDialog after another 1.2
 * s, so the display returns 4.7 s after the call. showObjBox and hideObjBox make the same swap
 * without timers, leaving it to the caller to close the dialog.
 */
#include "menus/DialogScript.hpp"

#include "menus/MenuSteps.hpp"
#include "platform/media/Animator.hpp"
#include "platform/ui/Text.hpp"
#include "state/GameConstants.hpp"

const char* DialogScript::objective(int mode, int level) {
    // Mode 2 has one text for every level; any other mode goes by level, with null outside 1 to
    // 10.
    if (mode == 2) return "Destroy enemies ship as many as you can roaming nearby you !!";
    switch (level) {
        case 1: return "Destroy enemy ship roaming nearby you !!";
        case 2: return "Destroy 2 enemies ship roaming nearby you !!";
        case 3: return "Destroy enemy ship roaming nearby you ";
        case 4: return "Destroy 2 enemies ship roaming nearby you ";
        case 5: case 6: case 7: case 8: return "Destroy 3 enemies ship roaming nearby you ";
        case 9: return "Destroy 4 enemies ship roaming nearby you ";
        case 10: return "Destroy 5 enemies ship roaming nearby you ";
        default: return nullptr;
    }
}

void DialogScript::Start() {
    if (const char* text = objective(GameConstants::activeMode, GameConstants::activeLevel); text && dialogText)
        dialogText->text = text;
}

void DialogScript::showObjBox(const std::string& textToShow) {
    menus::show(mainCanvas, false);
    if (dialogText) dialogText->text = textToShow;
    gameObject().SetActive(true);
}

void DialogScript::hideObjBox() {
    gameObject().SetActive(false);
    menus::show(mainCanvas, true);
}

void DialogScript::scaleUp(const std::string& textToDisplay) {
    menus::show(mainCanvas, false);
    gameObject().SetActive(true);
    if (dialogText) dialogText->text = textToDisplay;
    // Clears the flag that an earlier scaleDown left true.
    setComplete(false);
    Invoke(&DialogScript::scaleDown, kShowFor);
}

void DialogScript::scaleDown() {
    setComplete(true);
    Invoke(&DialogScript::hideDialog, kCloseFor);
}

void DialogScript::hideDialog() {
    gameObject().SetActive(false);
    menus::show(mainCanvas, true);
}

void DialogScript::setComplete(bool complete) {
    if (auto* anim = GetComponentInChildren<eng::Animator>(true)) anim->SetBool("complete", complete);
}

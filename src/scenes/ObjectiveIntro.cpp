/*
 * Opens the objective dialog on start, then polls until it is missing or inactive and activates
 * the next object once.
 */
#include "scenes/ObjectiveIntro.hpp"

#include "menus/DialogScript.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Text.hpp"

void ObjectiveIntro::Start() {
    DialogScript* d = dialog.get();
    if (!d) return;
    d->scaleUp(d->dialogText ? d->dialogText->text : std::string());
}

void ObjectiveIntro::Update() {
    DialogScript* d = dialog.get();
    if (!done_ && (!d || !d->gameObject().activeInHierarchy())) closed();
}

void ObjectiveIntro::closed() {
    if (done_) return;
    // Set before `next` is activated, so a repeated call does nothing.
    done_ = true;
    if (next) next->SetActive(true);
    setEnabled(false);  // nothing left to watch
}

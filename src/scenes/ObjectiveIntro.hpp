#pragma once
/// The opening of the race's objective dialog, as the race scene plays it: the dialog comes up with the
/// level's objective as the race begins and closes itself on its own timer (or earlier, by its button);
/// once it has gone, however it went, the next message of the strip comes up (the first hint).
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

class DialogScript;

class ObjectiveIntro : public eng::Component {
public:
    eng::Handle<DialogScript> dialog;  ///< the objective dialog it opens
    eng::GameObject* next = nullptr;   ///< shown once the dialog has gone; none: nothing follows it

    /// Opens the dialog with the objective its own start has written (it starts first: it was made first).
    void Start() override;
    /// Watches for the dialog's own timer having closed it.
    void Update() override;
    /// The dialog was closed by its button: what follows comes up now, and only once.
    void closed();

private:
    bool done_ = false;
};

/*
 * The shared `instance` handle decides: if it is empty or already this object, the object stays.
 */
#include "menus/BgSoundController.hpp"

#include "platform/core/GameObject.hpp"

void BgSoundController::Awake() {
    if (instance && instance.get() != this) {
        eng::Object::Destroy(&gameObject());
        return;
    }
    instance = this;
    eng::Object::DontDestroyOnLoad(gameObject());
}

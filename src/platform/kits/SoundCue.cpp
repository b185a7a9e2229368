#include "platform/kits/SoundCue.hpp"

namespace eng {

void SoundCue::OnEnable() {
    if (AudioSource* s = onShow.get()) s->Play();
}

void SoundCue::OnDisable() {
    // A scene being torn down hides everything: only a source still active should sound.
    if (AudioSource* s = onHide.get(); s && s->gameObject().activeInHierarchy()) s->Play();
}

}  // namespace eng

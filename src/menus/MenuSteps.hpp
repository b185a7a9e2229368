#pragma once
/// Small steps every menu takes: show or hide an optional object, play an optional click.
#include "platform/core/GameObject.hpp"
#include "platform/media/AudioSource.hpp"

namespace menus {

inline void show(eng::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

inline void click(eng::AudioSource* sound) {
    if (sound) sound->Play();
}

}  // namespace menus

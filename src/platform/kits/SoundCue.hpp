#pragma once
/// Plays a sound when its object is shown and another when it is hidden (the countdown's beeps, a panel's
/// swish). The sources live on objects that stay active, so a sound started as its object hides still
/// rings out; either may be left empty.
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/media/AudioSource.hpp"

namespace eng {

class SoundCue : public Component {
public:
    Handle<AudioSource> onShow;
    Handle<AudioSource> onHide;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng

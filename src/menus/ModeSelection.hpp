#pragma once
/// Mode selection: the muddy track (mode 1) or the snow track (mode 2), then level selection three
/// seconds later under the loading overlay and the medium-rectangle advert.
#include "platform/core/Component.hpp"

namespace eng {
class AudioSource;
}

class ModeSelection : public eng::Component {
public:
    static constexpr float kSceneDelay = 3.0f;

    eng::AudioSource* btnSound = nullptr;
    eng::GameObject* loading = nullptr;

    void Start() override;

    void muddyTrack();
    void snowTrack();
    void toLevelSeletion();
    void toMainMenu();

private:
    void chooseMode(int mode, const char* line);
};

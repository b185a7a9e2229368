#pragma once
/// Flashing red and blue lights and a siren on a police bike, run in a 12-step cycle while switched on.
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/media/AudioClip.hpp"

namespace eng {
class AudioSource;
class Light;
}  // namespace eng

class PoliceLights : public eng::Component {
public:
    bool activeLight = true;                                    ///< the lights run
    float time = 20.0f;                                         ///< flash steps per second
    eng::AudioSource* policeAudioSource = nullptr;              ///< the siren
    std::vector<std::shared_ptr<eng::AudioClip>> policeAudioClips;  ///< siren clips
    std::vector<eng::Light*> RedLights;                         ///< red group
    std::vector<eng::Light*> BlueLights;                        ///< blue group
    float timer = 0.0f;                                         ///< time left in the step, 1 = a whole step
    int lightNum = 0;                                           ///< current step, 1..12

    void Awake() override;
    void Update() override;

private:
    void runLights();
    void showStep();
    void darken();
    void pickClip();
};

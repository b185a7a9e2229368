/*
 * Flashes two groups of lights in turn and keeps a siren sounding while switched on. Each frame
 * either runs down a countdown that moves the step number on, unmutes the siren and sets the
 * lights for that step, or darkens both groups and mutes the siren. The countdown and step number
 * survive a switch-off, so the cycle resumes where it stopped.
 */
#include "bike/PoliceLights.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/Light.hpp"

using namespace eng;

namespace {
constexpr int kSteps = 12;

void setAll(const std::vector<Light*>& lights, bool on) {
    for (Light* l : lights)
        if (l) l->setEnabled(on);
}
}  // namespace

void PoliceLights::Awake() {
    if (policeAudioClips.empty() || !policeAudioSource) return;
    pickClip();
    policeAudioSource->Play();
}

void PoliceLights::pickClip() {
    if (policeAudioClips.empty() || !policeAudioSource) return;
    int n = static_cast<int>(policeAudioClips.size());
    int k = Mathf::Clamp(Random::global().Range(0, n), 0, n - 1);
    policeAudioSource->clip = policeAudioClips[static_cast<std::size_t>(k)];
}

void PoliceLights::Update() {
    if (activeLight)
        runLights();
    else
        darken();
}

void PoliceLights::runLights() {
    // At 20 steps per second a step lasts 0.05 s and the 12 steps 0.6 s. A longer frame still
    // advances one step, since the countdown stops at exactly 0.
    timer = Mathf::MoveTowards(timer, 0.0f, time * Time::deltaTime());
    if (timer == 0.0f) {
        timer = 1.0f;
        lightNum = lightNum >= kSteps ? 1 : lightNum + 1;
    }
    if (policeAudioSource) {
        policeAudioSource->mute = false;
        if (!policeAudioSource->isPlaying()) policeAudioSource->Play();
    }
    showStep();
}

void PoliceLights::showStep() {
    switch (lightNum) {
        case 1:
        case 3:
            setAll(RedLights, true);
            setAll(BlueLights, false);
            break;
        case 5:
        case 7:
            setAll(BlueLights, true);
            setAll(RedLights, false);
            break;
        case 2:
        case 4:
        case 6:
        case 8:
            setAll(RedLights, false);
            setAll(BlueLights, false);
            break;
        default:
            break;  // the pause at the end of the cycle keeps both groups dark
    }
}

void PoliceLights::darken() {
    // Mute doubles as the mark that the siren was running, so a new clip is drawn once per
    // switch-off, not every frame.
    if (policeAudioSource && !policeAudioSource->mute) {
        pickClip();  // ready for the next start
        policeAudioSource->mute = true;
    }
    setAll(RedLights, false);
    setAll(BlueLights, false);
}

/*
 * Switches the game objects of two light lists on and off in opposition. Start checks the lists
 * and makes the first step, after which stepOne and stepTwo keep scheduling each other.
 */
#include "scenery/BackLightsEffect.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/media/Light.hpp"

void BackLightsEffect::Start() {
    // light() indexes both lists by the first one's size, so a shorter second list would be read
    // past its end.
    if (secondLights.size() < firstLights.size()) {
        eng::Debug::LogError("BackLightsEffect on '" + gameObject().name +
                             "' has fewer second lights than first lights; it stays still");
        return;
    }
    stepOne();
}

void BackLightsEffect::light(bool first) {
    for (std::size_t i = 0; i < firstLights.size(); ++i) {
        if (firstLights[i]) firstLights[i]->gameObject().SetActive(first);
        if (secondLights[i]) secondLights[i]->gameObject().SetActive(!first);
    }
}

void BackLightsEffect::stepOne() {
    light(true);
    Invoke(&BackLightsEffect::stepTwo, frequency);
}

void BackLightsEffect::stepTwo() {
    light(false);
    Invoke(&BackLightsEffect::stepOne, frequency);
}

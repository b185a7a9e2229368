#pragma once
/// The bike's sound sources.
namespace eng {
class AudioSource;
}

struct BikeSounds {
    eng::AudioSource* IdleEngine = nullptr;  ///< engine at idle
    eng::AudioSource* LowEngine = nullptr;   ///< engine off the throttle
    eng::AudioSource* HighEngine = nullptr;  ///< engine under load
    eng::AudioSource* lowCrash = nullptr;    ///< any knock
    eng::AudioSource* nitro = nullptr;       ///< the boost
    eng::AudioSource* switchGear = nullptr;  ///< a gear change
};

#pragma once
/// The bike's particle effects: the wheel dust template and the two boost flames.
#include "platform/core/Prefab.hpp"

namespace eng {
class ParticleSystem;
}

struct BikeParticles {
    eng::Prefab brakeParticlePrefab;                ///< template of a wheel's dust emitter
    eng::ParticleSystem* shiftParticle1 = nullptr;  ///< boost flame
    eng::ParticleSystem* shiftParticle2 = nullptr;  ///< boost flame
};

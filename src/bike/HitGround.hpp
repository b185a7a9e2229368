#pragma once
/// One kind of surface under a wheel: which tag it has, whether riding on it throws dust, its sounds and
/// the colour of its dust.
#include <memory>
#include <string>

#include "platform/math/Color.hpp"
#include "platform/media/AudioClip.hpp"

struct HitGround {
    std::string tag = "street";                   ///< tag of the ground collider
    bool grounded = false;                        ///< riding on it throws dust
    std::shared_ptr<eng::AudioClip> brakeSound;   ///< sliding or braking
    std::shared_ptr<eng::AudioClip> groundSound;  ///< rolling
    eng::Color brakeColor = eng::Color::white();  ///< dust colour
};

#pragma once
/// A timed explosive: `delayTime` seconds after it starts it explodes once, throwing every physics body
/// within `blastRadius` away from it, and is gone.
#include "platform/core/Component.hpp"
#include "platform/core/Prefab.hpp"

class Grenade : public eng::Component {
public:
    float delayTime = 3.0f;         ///< fuse, seconds
    eng::Prefab explosionEffect;    ///< copied at the blast, gone 3 s later
    float blastRadius = 5.0f;
    float blastForce = 700.0f;

    void Start() override;
    void Update() override;
    /// The blast: the effect, the push on every body in reach, and the grenade destroyed.
    void explode();
    bool exploded() const { return hasExploded; }

private:
    float countdown = 0.0f;
    bool hasExploded = false;
};

#include "combat/Grenade.hpp"

// A body hit by the blast becomes dynamic first, so a kinematic prop (a parked crate, a seated rider's
// limb) is thrown too. Several colliders of one body each push it, as they each stand in the blast.

#include "platform/core/Time.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace {
constexpr float kEffectLife = 3.0f;
}

void Grenade::Start() { countdown = delayTime; }

void Grenade::Update() {
    countdown -= eng::Time::deltaTime();
    if (countdown <= 0.0f && !hasExploded) {
        explode();
        hasExploded = true;
    }
}

void Grenade::explode() {
    const eng::Vector3 at = transform().position();
    if (explosionEffect) {
        eng::GameObject& effect = eng::Object::Instantiate(explosionEffect, at, transform().rotation());
        eng::Object::Destroy(&effect, kEffectLife);
    }
    for (eng::Collider* c : eng::Physics::OverlapSphere(at, blastRadius)) {
        eng::Rigidbody* body = c->attachedRigidbody();
        if (!body) continue;
        body->setIsKinematic(false);
        body->AddExplosionForce(blastForce, at, blastRadius);
    }
    eng::Object::Destroy(&gameObject());
}

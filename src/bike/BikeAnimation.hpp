#pragma once
/// The rider on the bike: animation parameters from the bike's speed and steering, hands and feet pinned
/// to the bike, a fall into a ragdoll when the bike hits traffic at speed, and back on the bike after a rest.
#include <vector>

#include "bike/IKPointsClass.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/math/Quaternion.hpp"

namespace eng {
class Animator;
class AudioSource;
class GameObject;
class Rigidbody;
}  // namespace eng

class BikeControl;

class BikeAnimation : public eng::Component {
public:
    eng::Animator* animator = nullptr;      ///< the rider's animation controller
    bool ikActive = false;                  ///< pins hands and feet
    float RestTime = 5.0f;                  ///< how long the rider stays down, s
    IKPointsClass IKPoints;                 ///< grips and pegs
    eng::Handle<eng::Transform> myBike;     ///< the bike ridden
    eng::GameObject* Collider1 = nullptr;   ///< kept for the designers; no step reads it
    eng::Transform* player = nullptr;       ///< the rider's root
    eng::Transform* eventPoint = nullptr;   ///< kept for the designers; no step reads it
    eng::AudioSource* crashSound = nullptr; ///< played when the rider is thrown off
    eng::Rigidbody* bikeRigidbody = nullptr;  ///< the bike's body
    BikeControl* BikeScript = nullptr;      ///< the bike's motorbike component
    eng::Vector3 myPosition;                ///< seated local position
    eng::Quaternion myRotation;             ///< seated local rotation
    float timer = 0.0f;                     ///< time left before the rider is put back, s
    float steer = 0.0f;                     ///< steering handed to the animation
    float speed = 0.0f;                     ///< speed handed to the animation
    float groundedTime = 0.0f;              ///< grace time before "grounded" drops, s
    bool grounded = true;                   ///< the bike is treated as on the ground

    /// true: the rider's bodies are simulated and their colliders on (a ragdoll); false: they follow the rider.
    void DisableRagdoll(bool active);
    /// Whether the rider sits on the bike.
    bool seated() const;

    void Awake() override;
    void Update() override;
    void OnAnimatorIK(int layer) override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    struct LimbPose {
        eng::Transform* limb;
        eng::Vector3 position;
        eng::Quaternion rotation;
    };
    void bind();
    void throwOff();
    void putBack();
    void animationParameters(float dt);
    eng::Transform* seat() const;
    std::vector<LimbPose> limbs_;
};

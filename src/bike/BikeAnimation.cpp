/*
 * Switches the rider between two states: seated as a child of the bike with kinematic bodies, or
 * thrown clear as a free ragdoll. Awake records the seated pose, a fast hit on traffic throws the
 * rider off and starts a timer, and Update puts the rider back when the timer reaches zero. The
 * crash flag on the bike's control component is raised on the throw and lowered on the return.
 * While seated, Update also feeds the animator, and the IK callback pins hands and feet to the
 * bike.
 */
#include "bike/BikeAnimation.hpp"

#include "bike/BikeControl.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"

using namespace eng;

namespace {
// Traffic hit faster than this throws the rider off.
constexpr float kThrowOffSpeed = 60.0f;
// The bike is lifted with one physics step of this force when the rider gets back on.
constexpr float kRemountLift = 10000.0f;
// Divides the bike's speed figure to give the velocity passed to the ragdoll: 81 becomes 30.
constexpr float kSpeedFactor = 2.7f;
}  // namespace

void BikeAnimation::Awake() {
    bind();
    if (player && !animator) animator = player->gameObject().GetComponent<Animator>();
    // The seated pose, relative to the parent, and the limb poses must be taken before anything
    // moves the rider, since putBack restores exactly these.
    myPosition = transform().localPosition();
    myRotation = transform().localRotation();
    if (player)
        for (Rigidbody* body : player->gameObject().GetComponentsInChildren<Rigidbody>(true))
            limbs_.push_back({&body->transform(), body->transform().localPosition(), body->transform().localRotation()});
    // Seated, the rider's bodies ride along with the bike and collide with nothing.
    DisableRagdoll(false);
}

// Called from Update and on each trigger, so a change of myBike is picked up without further
// set-up; with no bike both pointers are cleared.
void BikeAnimation::bind() {
    Transform* bike = myBike.get();
    if (!bike) {
        BikeScript = nullptr;
        bikeRigidbody = nullptr;
        return;
    }
    // Skips the component lookups while the control component still belongs to the current bike.
    if (BikeScript && &BikeScript->gameObject() == &bike->gameObject()) return;
    BikeScript = bike->gameObject().GetComponent<BikeControl>();
    bikeRigidbody = bike->gameObject().GetComponent<Rigidbody>();
}

void BikeAnimation::DisableRagdoll(bool active) {
    if (!player) return;
    GameObject& root = player->gameObject();
    for (Rigidbody* body : root.GetComponentsInChildren<Rigidbody>(true)) body->setIsKinematic(!active);
    // The rider's own trigger keeps watching for traffic; only the body colliders take part in the fall.
    for (Collider* c : root.GetComponentsInChildren<Collider>(true))
        if (!c->isTrigger()) c->setEnabled(active);
}

Transform* BikeAnimation::seat() const {
    if (BikeScript && BikeScript->bikeSetting.MainBody) return BikeScript->bikeSetting.MainBody;
    return myBike.get();
}

// The test for a parent matters: without it, a loose rider with no bike would compare null with
// null and count as seated.
bool BikeAnimation::seated() const { return transform().parent() && transform().parent() == seat(); }

void BikeAnimation::OnTriggerEnter(Collider& other) {
    bind();
    if (!BikeScript || !other.CompareTag("Traffic") || !CompareTag("Player")) return;
    // Exactly 60 still keeps the rider on; only a higher speed throws.
    if (BikeScript->speed <= kThrowOffSpeed) return;
    throwOff();
}

void BikeAnimation::throwOff() {
    if (seated()) {
        if (crashSound) crashSound->Play();
        // Detaches while keeping the world pose, so the fall starts from where the rider sat.
        transform().SetParent(nullptr, true);
        // The bodies must leave kinematic mode before they are given a velocity.
        DisableRagdoll(true);
        // The rider keeps the speed the bike had when it hit.
        Vector3 carried = myBike->forward() * (BikeScript->speed / kSpeedFactor);
        for (const LimbPose& l : limbs_)
            if (auto* body = l.limb->gameObject().GetComponent<Rigidbody>()) body->setVelocity(carried);
    } else {
        // Hit again while already down: no sound and no new velocity, but the rest timer below
        // starts over.
        DisableRagdoll(true);
    }
    // A running animator would keep posing the limbs against the ragdoll. Switching it off also
    // stops the parameter updates and the IK pass.
    if (animator) animator->setEnabled(false);
    BikeScript->crash = true;
    timer = RestTime;
}

void BikeAnimation::Update() {
    const float dt = Time::deltaTime();
    bind();
    // MoveTowards lands exactly on its target, which makes the comparison with 0 below dependable.
    timer = Mathf::MoveTowards(timer, 0.0f, dt);
    // Runs every frame while the timer is at zero, normal riding included, so each step of putBack
    // must be harmless when there is nothing to restore.
    if (timer == 0.0f) putBack();
    if (animator && animator->enabled() && BikeScript) animationParameters(dt);
}

void BikeAnimation::putBack() {
    if (animator) animator->setEnabled(true);
    if (!seated() && seat()) {
        transform().SetParent(seat(), false);
        transform().setLocalPosition(myPosition);
        transform().setLocalRotation(myRotation);
        // The bodies are made kinematic before the limbs are reset, so physics does not pull the
        // restored pose apart.
        DisableRagdoll(false);
        for (const LimbPose& l : limbs_) {
            l.limb->setLocalPosition(l.position);
            l.limb->setLocalRotation(l.rotation);
        }
    }
    // The crash flag limits the lift and the righting to once per crash.
    if (!BikeScript || !BikeScript->crash) return;
    Debug::Log("crashed");
    if (bikeRigidbody) {
        bikeRigidbody->AddForce(Vector3::up() * kRemountLift);
        // Keeps only the heading, which sets the bike upright. The rider has been seated again by
        // now, so its yaw is that of the restored seat.
        bikeRigidbody->MoveRotation(Quaternion::Euler(0.0f, transform().eulerAngles().y, 0.0f));
    }
    BikeScript->crash = false;
}

void BikeAnimation::animationParameters(float dt) {
    const BikeControl& bike = *BikeScript;
    // Uses the grounded value from the previous frame, as it is updated further down. At 50 or
    // below, or in the air, steering eases back to zero at 10 units a second.
    if (bike.speed > 50.0f && grounded)
        steer = bike.steer;
    else
        steer = Mathf::MoveTowards(steer, 0.0f, 10.0f * dt);
    // A short hop keeps the riding pose; only 0.2 s in the air counts as flying.
    if (bike.grounded) {
        grounded = true;
        groundedTime = 2.0f;
    } else {
        // Counting down from 2 at 10 a second, frames of 0.02 s take off 0.2 each and reach zero
        // after ten of them.
        groundedTime = Mathf::MoveTowards(groundedTime, 0.0f, 10.0f * dt);
        if (groundedTime == 0.0f) grounded = false;
    }
    // A velocity pointing against the bike's forward direction gives a negative dot product.
    bool rollingBack = bikeRigidbody && myBike &&
                       Vector3::Dot(bikeRigidbody->velocity(), myBike->forward()) < 0.0f;
    // The sign turns negative only in gear 0 while actually moving backwards, so the animator can
    // tell reversing from riding forward.
    speed = (bike.currentGear == 0 && rollingBack) ? -bike.speed : bike.speed;
    animator->SetFloat("speed", speed);
    animator->SetFloat("right", steer);
    animator->SetBool("grounded", grounded);
}

void BikeAnimation::OnAnimatorIK(int) {
    if (!animator || !animator->enabled()) return;
    if (!ikActive) {
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    const std::pair<AvatarIKGoal, Transform*> goals[] = {{AvatarIKGoal::RightHand, IKPoints.rightHand},
                                                         {AvatarIKGoal::LeftHand, IKPoints.leftHand},
                                                         {AvatarIKGoal::RightFoot, IKPoints.rightFoot},
                                                         {AvatarIKGoal::LeftFoot, IKPoints.leftFoot}};
    for (auto [goal, point] : goals) {
        animator->SetIKPositionWeight(goal, 1.0f);
        animator->SetIKRotationWeight(goal, 1.0f);
        if (!point) continue;
        animator->SetIKPosition(goal, point->position());
        animator->SetIKRotation(goal, point->rotation());
    }
}

#include "combat/Traffic.hpp"

// Every leave schedules one more resume, whoever left: a vehicle that stopped for the player drives on
// 6 s after the first leave even with the player still inside, as a real driver would lose patience.

#include "platform/kits/ConstantMotion.hpp"
#include "platform/kits/PathMover.hpp"
#include "platform/physics/Collider.hpp"

namespace {
constexpr float kResumeDelay = 6.0f;
}

void Traffic::OnTriggerEnter(eng::Collider& other) {
    if (!CompareTag("trafficCars")) return;
    if (!other.CompareTag("Player") && !other.CompareTag("trafficCars")) return;
    if (auto* mover = GetComponent<eng::PathMover>()) mover->Pause(0.0f);
    otherObj = &other.gameObject();
    setMotion(false);
}

void Traffic::OnTriggerExit(eng::Collider&) { Invoke(&Traffic::resumeMove, kResumeDelay); }

void Traffic::resumeMove() {
    if (!CompareTag("trafficCars")) return;
    if (auto* mover = GetComponent<eng::PathMover>()) mover->Resume();
    setMotion(true);
}

void Traffic::setMotion(bool on) {
    for (eng::ConstantMotion* m : GetComponentsInChildren<eng::ConstantMotion>()) m->setEnabled(on);
}

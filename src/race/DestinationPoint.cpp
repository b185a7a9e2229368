#include "race/DestinationPoint.hpp"

#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "race/GamePlayManager.hpp"

void DestinationPoint::OnTriggerEnter(eng::Collider& other) { enter(other.gameObject()); }

void DestinationPoint::enter(eng::GameObject& entrant) {
    // Fires once: a second collider of the bike (or a second entry) inside the delay changes nothing.
    if (!CompareTag("boom") || !entrant.CompareTag("Player") || oneTimeCheck) return;
    oneTimeCheck = true;
    if (!gpm) return;
    if (eng::GameObject* bike = gpm->player) {
        if (auto* body = bike->GetComponent<eng::Rigidbody>()) body->setIsKinematic(true);
        bike->SetActive(false);
    }
    Invoke(&DestinationPoint::GameOver, 3.5f);
}

void DestinationPoint::GameOver() {
    if (gpm) gpm->GameOver();
}

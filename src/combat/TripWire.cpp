/*
 * Latches on the first player entry, then runs the bound operations in list order.
 */
#include "combat/TripWire.hpp"

#include "platform/physics/Collider.hpp"

void TripWire::OnTriggerEnter(eng::Collider& other) {
    if (tripped || !other.CompareTag("Player")) return;
    tripped = true;
    for (auto& op : onTrip) op();
}

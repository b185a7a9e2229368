#include "race/WaypointsManager.hpp"

#include "platform/core/Transform.hpp"

void WaypointsManager::Awake() { instance = this; }

void WaypointsManager::Update() {
    // Up to date every frame, so that a designer (or a prop) switching waypoints on or off takes effect at
    // once; gathered again only when the hierarchy has changed somewhere.
    if (collected_ && collectedAt_ == eng::Transform::hierarchyGeneration()) return;
    ResetWaypoints();
}

void WaypointsManager::OnDestroy() {
    // A track point must never reach a manager that is gone.
    if (instance == this) instance = nullptr;
}

void WaypointsManager::ResetWaypoints() {
    waypoints.clear();
    collect(transform());
    collectedAt_ = eng::Transform::hierarchyGeneration();
    collected_ = true;
}

void WaypointsManager::collect(eng::Transform& parent) {
    for (eng::Transform* child : parent.children()) {
        // An inactive object hides its whole subtree.
        if (!child->gameObject().activeInHierarchy()) continue;
        waypoints.push_back(child);
        if (child->childCount() > 0) collect(*child);  // most waypoints are leaves: spare them the call
    }
}

#pragma once
/// Scene wiring for a level designer: a trigger that runs the operations bound to it the first time the
/// player passes (arming grenades ahead of the rider, launching the boats of a lake).
#include <functional>
#include <vector>

#include "platform/core/Component.hpp"

class TripWire : public eng::Component {
public:
    std::vector<std::function<void()>> onTrip;  ///< bound by the scene
    bool tripped = false;

    void OnTriggerEnter(eng::Collider& other) override;
};

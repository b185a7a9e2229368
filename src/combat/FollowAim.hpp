#pragma once
/// Scene wiring: a gun's drawn model, seated apart from the object that aims its shots, points where that
/// object points while the gun fires, and straight ahead along its own parent otherwise.
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

class MuzzleFire;

class FollowAim : public eng::Component {
public:
    eng::Handle<eng::Transform> aim;  ///< the object the shooting zone turns towards the target
    eng::Handle<MuzzleFire> gun;      ///< whose firing decides whether the model aims

    void LateUpdate() override;
};

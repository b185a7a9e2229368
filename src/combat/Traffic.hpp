#pragma once
/// A traffic vehicle (own tag "trafficCars") that stops while the player or another traffic vehicle is
/// in its sensing volume (a trigger on the vehicle) and drives on 6 s after something leaves it.
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

class GamePlayManager;

class Traffic : public eng::Component {
public:
    GamePlayManager* gpm = nullptr;  ///< kept for the scene; the behaviour does not use it

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    /// Drives on: the path mover resumes and the wheels turn again.
    void resumeMove();
    /// The last object that made the vehicle stop (empty once it is gone).
    eng::GameObject* stoppedBy() const { return otherObj.get(); }

private:
    void setMotion(bool on);

    eng::Handle<eng::GameObject> otherObj;
};

#pragma once
/// The race components' calls into the player's bike and the opponents' car controllers, gathered in
/// one place.

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

class RaceLinks {
public:
    /// Sets `canControl` of the car controller on `racer` or its nearest parent; false when there is none.
    static bool setCanControl(eng::GameObject& racer, bool canControl);
    /// Points the bike camera on `camera` at `bike`.
    static void setCameraTarget(eng::GameObject* camera, eng::Transform* bike);
    /// The bike camera's reset of a toppled bike.
    static void restBike(eng::GameObject* camera);
    /// Wires the rider model on `rider` to `bike`.
    static void setRiderBike(eng::GameObject* rider, eng::Transform* bike);
    /// The car controllers' steering scheme (0 touch screen, 2 steering wheel).
    static void setSteeringScheme(int scheme);
};

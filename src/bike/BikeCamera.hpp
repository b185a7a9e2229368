#pragma once
/// The race camera on the player's bike: follows it from behind at a fixed pitch, pulls in when something
/// blocks the view, widens with speed, switches to fixed viewpoints, looks at a fallen rider, feeds the
/// on-screen controls into the bike, fills the HUD and puts a toppled bike back on its wheels.
#include <string>
#include <vector>

#include "bike/BikeUIClass.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class Camera;
class Rigidbody;
}

class BikeControl;

class BikeCamera : public eng::Component {
public:
    eng::Handle<eng::Transform> target;             ///< the bike followed
    eng::Transform* BikerMan = nullptr;             ///< the rider, looked at after a fall
    float smooth = 0.3f;                            ///< heading smoothing time, s
    float distance = 5.0f;                          ///< distance behind the bike, m
    float height = 1.0f;                            ///< look point above the bike, m
    float Angle = 20.0f;                            ///< camera pitch, degrees
    std::vector<eng::Transform*> cameraSwitchView;  ///< fixed viewpoints
    BikeUIClass BikeUI;                             ///< HUD widgets
    int lineOfSightMask = 0;                        ///< layers that block the view
    float yVelocity = 0.0f;                         ///< heading smoothing velocity
    float xVelocity = 0.0f;                         ///< kept for the designers; no step reads it
    int Switch = 0;                                 ///< 0 follow, n viewpoint n - 1
    int gearst = 0;                                 ///< gear shown on the HUD
    float thisAngle = -150.0f;                      ///< tachometer needle angle, degrees
    float restTime = 0.0f;                          ///< reset cool-down left, s
    eng::Rigidbody* myRigidbody = nullptr;          ///< the bike's body
    BikeControl* bikeScript = nullptr;              ///< the bike's motorbike component
    int PLValue = 0;                                ///< police lights state, 0 or 1

    /// A gear label and its colour as the HUD shows it.
    struct GearLabel {
        std::string text;
        eng::Color color;
    };

    /// On-screen throttle, 0..1.
    void BikeAccelForward(float amount);
    /// On-screen brake and reverse, -1..0.
    void BikeAccelBack(float amount);
    /// On-screen steering, -1..1.
    void BikeSteer(float amount);
    /// On-screen hand brake.
    void BikeHandBrake(bool HBrakeing);
    /// On-screen boost.
    void BikeShift(bool Shifting);
    /// Next viewpoint, back to following after the last.
    void CameraSwitch();
    /// Lifts the bike and sets it upright at the camera's heading; once per two seconds.
    void RestBike();
    /// Switches the bike's police lights, when it has any.
    void PoliceLightSwitch();
    /// Fills the HUD from the bike.
    void ShowBikeUI();
    /// How far behind the look point the camera can stand along `direction` before something blocks it.
    float AdjustLineOfSight(eng::Vector3 from, eng::Vector3 direction) const;

    /// Field of view at a speed: 60 at rest, widening to 90.
    static float fieldOfViewAt(float speed);
    /// Tachometer needle angle for an engine speed.
    static float needleAngle(float rpm);
    /// What the gear label shows.
    static GearLabel gearLabel(bool automatic, int gear, bool neutral, float speed);

    void Start() override;
    void LateUpdate() override;

private:
    void bind();
    /// Binds again unless the target and the parts found on it last time are all still there.
    void rebindIfChanged();
    void keyboardAids();
    void follow(float dt);
    void viewpoint(float dt);

    // What the last bind found, watched so that a frame whose bike did not change looks nothing up.
    const eng::Transform* boundTarget_ = nullptr;
    eng::Handle<BikeControl> boundBike_;
    eng::Handle<eng::Rigidbody> boundBody_;
    eng::Handle<eng::Camera> ownCamera_;
};

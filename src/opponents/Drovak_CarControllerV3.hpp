#pragma once
/// A four-wheeled car on four wheel colliders: an engine with a torque curve, an automatic gearbox whose
/// changes take a moment, front steering that narrows with speed, brakes, and reverse drive. Inputs come
/// from the player's controls, or from outside (the AI driver) when `externalController` is set. While
/// `canControl` is false no input is applied and the car rolls to a stop on its brakes.
#include <array>
#include <span>

#include "opponents/CarTuning.hpp"
#include "platform/core/Component.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace eng {
class WheelCollider;
}  // namespace eng

class Drovak_Settings;

class Drovak_CarControllerV3 : public eng::Component {
public:
    /// The wheels, as the car builder wires them; the front pair steers.
    eng::WheelCollider* FrontLeftWheelCollider = nullptr;
    eng::WheelCollider* FrontRightWheelCollider = nullptr;
    eng::WheelCollider* RearLeftWheelCollider = nullptr;
    eng::WheelCollider* RearRightWheelCollider = nullptr;
    /// Engine, gearbox, brakes and steering of this car (data/cars.json).
    CarTuning tuning;

    /// False: no input is applied and the car brakes to a stop; the race code switches it.
    bool canControl = true;
    /// True: the inputs below are written from outside and the player's controls are not read.
    bool externalController = false;
    /// Throttle 0..1, brake 0..1 and steering -1..1 applied to the car; values that are not finite count as 0.
    float gasInput = 0.0f;
    float brakeInput = 0.0f;
    float steerInput = 0.0f;
    /// 1 drives forwards; -1 drives backwards, the brake input then being the throttle and the other way round.
    int direction = 1;

    /// Speed of the body, km/h, refreshed every physics step.
    float speed = 0.0f;
    /// A gear change is under way: the engine is not driving the wheels.
    bool changingGear = false;
    /// Forward gear engaged, 0 = first.
    int currentGear = 0;
    /// Engine speed, revolutions per minute.
    float engineRPM = 0.0f;

    void Awake() override;
    void FixedUpdate() override;

    /// The car's body.
    eng::Rigidbody* rigidbody() const { return rigid_; }
    /// Signed speed along the car's nose now, m/s.
    float forwardSpeed() const;

private:
    /// Throttle and brake as the wheels see them, after direction, control and limits.
    struct Pedals {
        float throttle = 0.0f;
        float brake = 0.0f;
    };

    using Wheels = std::array<eng::WheelCollider*, 4>;
    /// Where the car's body and nose were as this step started, and its up axis then.
    struct Pose {
        eng::Vector3 position;
        eng::Quaternion rotation;
        eng::Vector3 up;
    };

    /// The four wheels, front left, front right, rear left, rear right (unset ones null).
    Wheels wheels() const {
        return {FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider, RearRightWheelCollider};
    }
    /// Whether the engine turns wheel `wheel` (an index into `wheels()`).
    bool driven(std::size_t wheel) const;
    /// Throttle, brake, steering and direction from the player's controls.
    void readPlayerControls();
    /// Inputs clamped to their ranges, values that are not finite set to 0.
    void sanitizeInputs();
    Pedals pedals() const;
    /// Engine speed, and the automatic box's gear changes.
    void updateGearbox(float dt, float throttle);
    void beginGearChange(int toGear);
    /// Average spin of the driven wheels.
    float wheelRPM() const;
    /// Engine speed the road speed asks for in the engaged gear (what the automatic box shifts by).
    float roadRPM() const;
    /// Engaged ratio times the final drive.
    float driveRatio() const;
    /// Traction control and anti-lock brakes.
    void updateGripAids(float dt);
    void applyDrive(float throttle);
    void applyBrakes(float brake);
    void applySteering();
    /// One axle's anti-roll bar.
    void applyAntiRoll(eng::WheelCollider* left, eng::WheelCollider* right);
    void applyDownforce();
    /// Counts the time the car lies over, all but still, and sets it back on its wheels once it is up.
    void rightIfOver(float dt);
    /// The car lifted clear of the ground where it lies, level, nose along its old heading, at rest.
    void setUpright();
    /// World position of a wheel's mount.
    eng::Vector3 wheelPosition(const eng::WheelCollider& w) const;

    /// This step's body forces: two per axle's anti-roll bar and the downforce.
    struct StepForces {
        std::array<eng::BodyForce, 5> list;
        std::size_t count = 0;
        void clear() { count = 0; }
        bool empty() const { return count == 0; }
        void add(const eng::BodyForce& f) { list[count++] = f; }
        std::span<const eng::BodyForce> items() const { return {list.data(), count}; }
    };

    eng::Rigidbody* rigid_ = nullptr;
    StepForces forces_;
    Pose pose_;
    float forward_ = 0.0f;  // speed along the nose as the step started, m/s
    Drovak_Settings* settings_ = nullptr;
    float shiftTimer_ = 0.0f;
    float overTimer_ = 0.0f;  // s lying over, all but still
    int nextGear_ = 0;
    // Per wheel, the share of drive and brake torque the grip aids let through.
    std::array<float, 4> driveShare_{1, 1, 1, 1};
    std::array<float, 4> brakeShare_{1, 1, 1, 1};
};

#pragma once
/// The player's motorbike: turns the controls into motion on two wheel colliders it makes itself. Each
/// physics step it runs the gearbox, the engine, torque, brakes, steering, boost, dust and engine sounds;
/// each frame it leans and pitches the visible body and keeps the physics body from rolling over.
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "bike/BikeInputs.hpp"
#include "bike/BikeLights.hpp"
#include "bike/BikeParticles.hpp"
#include "bike/BikeSetting.hpp"
#include "bike/BikeSounds.hpp"
#include "bike/BikeWheels.hpp"
#include "bike/ControlMode.hpp"
#include "bike/WheelComponent.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/math/Quaternion.hpp"

namespace eng {
class AudioSource;
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
struct WheelHit;
}  // namespace eng

class WheelSkidmarks;

class BikeControl : public eng::Component {
public:
    static constexpr float kResetLift = 500000.0f;  ///< upward push of a reset, N for one step
    static constexpr float speedFactor = 2.7f;  ///< HUD speed per m/s of the body's speed
    ControlMode controlMode = ControlMode::simple;  ///< keyboard or on-screen controls
    bool activeControl = false;                     ///< controls are read only while true
    BikeWheels bikeWheels;                          ///< visible wheels and wheel settings
    BikeLights bikeLights;                          ///< brake lights
    BikeSounds bikeSounds;                          ///< engine, crash, boost and gear sounds
    BikeParticles bikeParticles;                    ///< dust template and boost flames
    std::array<eng::Handle<eng::GameObject>, 4> Particle;  ///< per wheel, its dust emitter once made
    BikeSetting bikeSetting;                        ///< tuning
    eng::Quaternion SteerRotation;                  ///< handlebar's local rotation at start
    bool grounded = true;                           ///< the last wheel examined touched the ground
    float MotorRotation = 0.0f;                     ///< turn lean of the visible body, degrees
    bool crash = false;                             ///< the rider has fallen
    float steer = 0.0f;                             ///< smoothed steering, -1..1
    bool brake = false;                             ///< brake held
    float slip = 0.0f;                              ///< grip divisor of the back wheel
    bool Backward = false;                          ///< (nearly) stopped or rolling in reverse
    float steer2 = 0.0f;                            ///< smoothed handlebar angle, degrees
    float accel = 0.0f;                             ///< throttle, -1..1; negative brakes or reverses
    bool shifmotor = false;                         ///< the boost is available
    float curTorque = 100.0f;                       ///< torque factor in use
    float powerShift = 100.0f;                      ///< boost reserve, 0..100
    bool shift = false;                             ///< boost held
    float flipRotate = 0.0f;                        ///< 0 upright, 180 on its back
    float speed = 0.0f;                             ///< body speed × 2.7, as the HUD shows it
    std::array<float, 22> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
                                          0.7f, 0.6f,  0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};
    ///< engine efficiency by engine-speed band
    float efficiencyTableStep = 250.0f;             ///< width of one band, rpm
    float shiftDelay = 0.0f;                        ///< scene time before which no gear change is taken
    float Pitch = 0.0f;                             ///< engine sound pitch
    float PitchDelay = 0.0f;                        ///< pitch of the previous step
    float shiftTime = 0.0f;                         ///< shift-sound timer
    int currentGear = 0;                            ///< 0 reverse or neutral, 1..5 forward
    bool NeutralGear = true;                        ///< in gear 0: neutral (true) or reverse
    float motorRPM = 0.0f;                          ///< engine speed
    float wantedRPM = 0.0f;                         ///< engine speed the throttle asks for
    float w_rotate = 0.0f;                          ///< spin angle held while a wheel is locked
    eng::Rigidbody* myRigidbody = nullptr;          ///< the bike's body
    bool shifting = false;                          ///< the boost acts this step
    float Wheelie = 0.0f;                           ///< nose-up pitch of the visible body, degrees
    eng::Quaternion deltaRotation1, deltaRotation2; ///< working rotations of the body step
    float accelFwd = 0.0f;                          ///< throttle pushed by the on-screen controls
    float accelBack = 0.0f;                         ///< brake/reverse pushed by the on-screen controls (≤ 0)
    float steerAmount = 0.0f;                       ///< steering pushed by the on-screen controls
    std::array<WheelComponent, 2> wheels;           ///< 0 front, 1 back

    /// One gear up (ignored during the shift delay and in the top gear).
    void ShiftUp();
    /// One gear down (ignored during the shift delay and in reverse).
    void ShiftDown();
    /// Makes a wheel collider at the visible wheel and returns its record.
    WheelComponent SetWheelComponent(eng::Transform* wheel, eng::Transform* axle, bool drive, float maxSteer);

    /// Efficiency for an engine speed: the band's entry, bands limited to the table.
    static float efficiencyAt(float rpm, std::span<const float> table, float bandWidth);
    /// Next engine speed from the average driven-wheel rpm, with the rev limiter.
    static float nextEngineSpeed(float motorRPM, float averageWheelRpm, float ratio);
    /// Steering lock at a speed: full up to `maxSteerAngle`, then falling in inverse proportion.
    static float steerLock(float maxSteer, float speed, float maxSteerAngle);
    /// Wheelie angle after `dt`: grows while boosting, falls otherwise, kept within 0..maxWheelie.
    static float nextWheelie(float wheelie, bool shifting, float speed, float dt, float maxWheelie,
                             float speedWheelie);
    /// A control value made safe: not finite → 0, then within -1..1.
    static float controlValue(float v);
    /// Gear 0 in neutral.
    bool inNeutral() const { return currentGear == 0 && NeutralGear; }
    /// Ratio of the gear in use.
    float gearRatio() const;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    void setUpColliders();
    void setBodyMode();
    /// This step's inputs: the live controls, a reset asked for since the last step, then the seam's tap.
    BikeInputs takeInputs();
    BikeInputs gatherInputs() const;
    void applyInputs(const BikeInputs& in);
    void resetBody(float heading);
    void updateBrakeLights();
    void automaticGearbox();
    void handleReverse();
    void driveWheel(int i, float& rpmSum, int& drivenCount);
    bool brakeAndGrip(WheelComponent& w, bool back);
    void boost(float dt);
    void groundContact(int i, const eng::WheelHit& hit, bool braked, float dt);
    void wheelDust(int i, const eng::WheelHit& hit, bool braked, float dt);
    void noGroundContact(int i);
    void airborne();
    void motorTorque(float efficiency);
    void tractionControl(eng::WheelCollider& col);
    float wheelieLimit(const eng::WheelHit& back);
    void steering();
    void engineSound();
    void manualShifting();
    void leanAndSteer(float dt);
    void keepUpright(float dt);
    bool wheelTouches(int i) const;
    void setSkidmarks(int i, bool on);
    eng::Collider* visibleWheelCollider(int i);
    void setCenterOfMass(eng::Vector3 local);

    // Parts of each wheel looked up once rather than every step.
    struct WheelParts {
        eng::Handle<eng::Collider> rim;
        eng::Handle<WheelSkidmarks> marks;
        // The wheel object's components stamp when the last lookup for a marker found none: until a
        // component is added or removed there is nothing new to find.
        std::uint64_t marksMissStamp = 0;
        eng::Handle<eng::ParticleSystem> dust;
        eng::Handle<eng::AudioSource> dustSound;
    };
    std::array<WheelParts, 2> parts_;
    // Traction aid: the share of the drive it lets through, and the drive that would lift the front wheel
    // as last measured with both wheels down.
    float driveShare_ = 1.0f;
    float wheelieLimit_ = std::numeric_limits<float>::infinity();
};

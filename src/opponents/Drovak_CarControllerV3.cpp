// The car's own driving. Every physics step, before the simulation runs: read the speed, take the inputs
// (the player's controls, or what the AI driver wrote), turn them into wheel torques and steer angles.
//
// Drive train: the engine speed follows the driven wheels through the engaged ratio (never below idle,
// as a slipping clutch would keep it there); the torque curve at that speed, times the ratio, shared by
// the driven wheels, is the motor torque. The automatic box changes up above `shiftUpRPM` and down below
// `shiftDownRPM` of the engine speed the road speed gives; a change takes `shiftTime`, during which the
// wheels get no drive (`changingGear`). Reverse (`direction` -1) uses the reverse ratio and swaps the
// pedals: the brake input drives backwards and the throttle input brakes. Out of control (`canControl`
// false) there is no drive and no steering, and the brakes hold `idleBrake`.
//
// Aids: traction control and anti-lock brakes per wheel (drive and brake torque eased off a wheel whose
// slip passes the peak of its grip curve); and what a real car has in its geometry and a ray-cast wheel
// lacks: anti-roll bars (a force against the compression difference across each axle) and a little
// downforce, so a car taken into a turn too fast slides instead of rolling over.
#include "opponents/Drovak_CarControllerV3.hpp"

#include <array>
#include <cmath>

#include "opponents/Drovak_Settings.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/physics/WheelHit.hpp"

using namespace eng;

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kRpmToRadS = 2.0f * Mathf::PI / 60.0f;
// Below this the player's car may change between forward and reverse.
constexpr float kDirectionChangeSpeed = 0.5f;  // m/s
// A car whose up axis has dropped below this height lies on its side or roof; below this speed it is
// no longer tumbling and can be counted as stuck there.
constexpr float kOverUp = 0.3f;
constexpr float kStillSpeed = 5.0f;  // km/h

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void Drovak_CarControllerV3::Awake() {
    rigid_ = GetComponent<Rigidbody>();
    // Every car shares the settings record; loading it here makes a missing or damaged resource stop the
    // scene load with its name rather than surface later in the middle of a race.
    settings_ = &Drovak_Settings::Instance();
    engineRPM = tuning.idleRPM;
}

float Drovak_CarControllerV3::forwardSpeed() const {
    if (!rigid_) return 0.0f;
    return Vector3::Dot(rigid_->velocity(), transform().forward());
}

void Drovak_CarControllerV3::FixedUpdate() {
    float dt = Time::deltaTime();
    // The pose and velocity as this step starts, read once: every part below needs them.
    const Quaternion rotation = transform().rotation();
    pose_ = {transform().position(), rotation, rotation * Vector3::up()};
    Vector3 velocity = rigid_ ? rigid_->velocity() : Vector3::zero();
    speed = finiteOr0(velocity.magnitude() * kMsToKmh);
    forward_ = finiteOr0(Vector3::Dot(velocity, pose_.rotation * Vector3::forward()));
    if (canControl && !externalController) readPlayerControls();
    sanitizeInputs();
    Pedals p = pedals();
    updateGearbox(dt, p.throttle);
    updateGripAids(dt);
    applyDrive(p.throttle);
    applyBrakes(p.brake);
    applySteering();
    // The body forces go to the simulation together, in the order they are worked out.
    forces_.clear();
    applyAntiRoll(FrontLeftWheelCollider, FrontRightWheelCollider);
    applyAntiRoll(RearLeftWheelCollider, RearRightWheelCollider);
    applyDownforce();
    if (rigid_ && !forces_.empty()) rigid_->AddForces(forces_.items());
    rightIfOver(dt);
}

void Drovak_CarControllerV3::readPlayerControls() {
    float vertical = finiteOr0(Input::GetAxis("Vertical"));
    gasInput = Mathf::Clamp01(vertical);
    brakeInput = Mathf::Clamp01(-vertical);
    if (settings_ && settings_->mobileController == Drovak_Settings::MobileController::Gyro)
        steerInput = Mathf::Clamp(finiteOr0(Input::acceleration().x) / settings_->gyroFullLockTilt, -1.0f, 1.0f);
    else
        steerInput = finiteOr0(Input::GetAxis("Horizontal"));
    // Holding the brake at a standstill backs the car up; holding the throttle takes it forwards again.
    float v = forward_;
    if (direction == 1 && brakeInput > 0.1f && gasInput < 0.1f && v < kDirectionChangeSpeed) direction = -1;
    if (direction == -1 && gasInput > 0.1f && brakeInput < 0.1f && v > -kDirectionChangeSpeed) direction = 1;
}

void Drovak_CarControllerV3::sanitizeInputs() {
    gasInput = Mathf::Clamp01(finiteOr0(gasInput));
    brakeInput = Mathf::Clamp01(finiteOr0(brakeInput));
    steerInput = Mathf::Clamp(finiteOr0(steerInput), -1.0f, 1.0f);
    if (direction != -1) direction = 1;
}

Drovak_CarControllerV3::Pedals Drovak_CarControllerV3::pedals() const {
    if (!canControl) return {0.0f, tuning.idleBrake};
    Pedals p = direction == 1 ? Pedals{gasInput, brakeInput} : Pedals{brakeInput, gasInput};
    // The limits cut the drive, they do not brake.
    float limit = direction == 1 ? tuning.maxSpeed : tuning.maxReverseSpeed;
    if (speed >= limit && forward_ * float(direction) > 0.0f) p.throttle = 0.0f;
    return p;
}

bool Drovak_CarControllerV3::driven(std::size_t wheel) const {
    bool front = wheel < 2;
    return tuning.drive == CarTuning::Drive::All || front == (tuning.drive == CarTuning::Drive::Front);
}

float Drovak_CarControllerV3::wheelRPM() const {
    float sum = 0.0f;
    int n = 0;
    Wheels w = wheels();
    for (std::size_t i = 0; i < 4; ++i)
        if (w[i] && driven(i)) {
            sum += w[i]->rpm();
            ++n;
        }
    return n ? sum / float(n) : 0.0f;
}

float Drovak_CarControllerV3::roadRPM() const {
    float wheelTurns = std::fabs(forward_) / tuning.wheelRadius / kRpmToRadS;
    return wheelTurns * driveRatio();
}

float Drovak_CarControllerV3::driveRatio() const {
    float gear = direction == 1 ? tuning.gearRatios[std::size_t(currentGear)] : tuning.reverseRatio;
    return gear * tuning.finalDrive;
}

void Drovak_CarControllerV3::beginGearChange(int toGear) {
    nextGear_ = toGear;
    shiftTimer_ = tuning.shiftTime;
    changingGear = true;
}

void Drovak_CarControllerV3::updateGearbox(float dt, float throttle) {
    int top = int(tuning.gearRatios.size()) - 1;
    currentGear = Mathf::Clamp(currentGear, 0, top);
    if (changingGear) {
        shiftTimer_ -= dt;
        if (shiftTimer_ > 0.0f) return;
        changingGear = false;
        currentGear = Mathf::Clamp(nextGear_, 0, top);
    }
    engineRPM = std::max(tuning.idleRPM, std::fabs(wheelRPM()) * driveRatio());
    // Reverse has one ratio; coming out of it the box starts again from first.
    if (direction == -1) {
        currentGear = 0;
        return;
    }
    // Shifts follow the road speed, not the wheels: a spinning wheel would shift up early and the box would
    // then drop straight back once the tyre bit.
    float road = roadRPM();
    bool rolling = forward_ > 0.5f;
    if (rolling && throttle > 0.0f && road > tuning.shiftUpRPM && currentGear < top)
        beginGearChange(currentGear + 1);
    else if (currentGear > 0 && road < tuning.shiftDownRPM)
        beginGearChange(currentGear - 1);
}

void Drovak_CarControllerV3::updateGripAids(float dt) {
    // Traction control and anti-lock brakes: a wheel whose slip runs past the peak of its grip curve gets
    // less torque until it grips again, then the torque comes back gradually. Past the peak the tyre gives
    // less force and almost no side grip, so a spinning or locked wheel would only cost the car its line.
    Wheels w = wheels();
    for (std::size_t i = 0; i < 4; ++i) {
        const WheelHit* hit = w[i] ? w[i]->groundHit() : nullptr;
        if (!hit) {
            driveShare_[i] = brakeShare_[i] = 1.0f;
            continue;
        }
        float peak = w[i]->forwardFriction.extremumSlip;
        float spin = -hit->forwardSlip * float(direction);  // > 0 while the drive spins the wheel up
        float lock = hit->forwardSlip * float(direction);   // > 0 while the brake holds the wheel back
        auto ease = [&](float& share, float slip, bool on) {
            if (on && slip > peak) share = std::max(0.1f, share * 0.7f);
            else share = std::min(1.0f, share + 3.0f * dt);
        };
        ease(driveShare_[i], spin, tuning.tractionControl);
        ease(brakeShare_[i], lock, tuning.antiLockBrakes);
    }
}

void Drovak_CarControllerV3::applyDrive(float throttle) {
    Wheels w = wheels();
    int count = 0;
    for (std::size_t i = 0; i < 4; ++i) count += w[i] && driven(i);
    float torque = 0.0f;
    // The rev limiter cuts the drive; so does a gear change, the clutch being open.
    if (!changingGear && count > 0 && engineRPM < tuning.maxRPM)
        torque = throttle * tuning.EngineTorque(engineRPM) * driveRatio() * float(direction) / float(count);
    for (std::size_t i = 0; i < 4; ++i)
        if (w[i]) w[i]->motorTorque = driven(i) ? torque * driveShare_[i] : 0.0f;
}

void Drovak_CarControllerV3::applyBrakes(float brake) {
    float front = tuning.brakeTorque * 2.0f * tuning.frontBrakeShare * brake;
    float rear = tuning.brakeTorque * 2.0f * (1.0f - tuning.frontBrakeShare) * brake;
    Wheels w = wheels();
    for (std::size_t i = 0; i < 4; ++i)
        if (w[i]) w[i]->brakeTorque = (i < 2 ? front : rear) * brakeShare_[i];
}

void Drovak_CarControllerV3::applySteering() {
    float input = canControl ? steerInput : 0.0f;
    // The lock narrows with speed so a full input at speed turns the car instead of spinning it.
    float lock = Mathf::Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, speed / tuning.highSpeedSteerAt);
    for (WheelCollider* w : {FrontLeftWheelCollider, FrontRightWheelCollider})
        if (w) w->steerAngle = input * lock;
}

void Drovak_CarControllerV3::applyAntiRoll(WheelCollider* left, WheelCollider* right) {
    if (!rigid_ || !left || !right || tuning.antiRoll <= 0.0f) return;
    float force = (left->compression() - right->compression()) * tuning.antiRoll;
    const Vector3 up = pose_.up;
    // The more compressed side is held up and the other pulled down, which resists the roll.
    if (left->isGrounded()) forces_.add({up * force, wheelPosition(*left), true});
    if (right->isGrounded()) forces_.add({up * -force, wheelPosition(*right), true});
}

Vector3 Drovak_CarControllerV3::wheelPosition(const WheelCollider& w) const {
    const Transform& t = w.transform();
    // A wheel mounted straight on the car is placed from the pose already read, without a walk up its parents.
    if (t.parent() == &transform()) return pose_.position + pose_.rotation * t.localPosition();
    return t.position();
}

void Drovak_CarControllerV3::rightIfOver(float dt) {
    const bool over = pose_.up.y < kOverUp && speed < kStillSpeed;
    if (!rigid_ || !canControl || tuning.rightingTime <= 0.0f || !over) {
        overTimer_ = 0.0f;
        return;
    }
    overTimer_ += dt;
    if (overTimer_ >= tuning.rightingTime) setUpright();
}

void Drovak_CarControllerV3::setUpright() {
    overTimer_ = 0.0f;
    Vector3 nose = pose_.rotation * Vector3::forward();
    nose.y = 0;
    // A car standing on its nose or tail has no heading left in its nose: its roof points the old way.
    if (nose.sqrMagnitude() < 0.01f) nose = Vector3::Scale(pose_.up, {1, 0, 1});
    if (nose.sqrMagnitude() < 1e-6f) nose = Vector3::forward();
    const Vector3 lift = Vector3::up() * (tuning.RideHeight() + tuning.bodySize.y);
    transform().SetPositionAndRotation(pose_.position + lift, Quaternion::LookRotation(nose.normalized()));
    rigid_->setVelocity(Vector3::zero());
    rigid_->setAngularVelocity(Vector3::zero());
}

void Drovak_CarControllerV3::applyDownforce() {
    if (!rigid_ || tuning.downforce <= 0.0f) return;
    bool grounded = false;
    for (WheelCollider* w : {FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider,
                             RearRightWheelCollider})
        grounded = grounded || (w && w->isGrounded());
    if (grounded) forces_.add({pose_.up * (-tuning.downforce * speed * speed), {}, false});
}

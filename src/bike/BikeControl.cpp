#include "bike/BikeControl.hpp"

#include <cmath>

#include "bike/WheelSkidmarks.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/Light.hpp"
#include "platform/media/ParticleSystem.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/physics/WheelHit.hpp"

using namespace eng;

namespace {
// HUD speed is the body speed in m/s times this.
constexpr float kSpeedFactor = BikeControl::speedFactor;
// The engine's red line: a computed speed above it is knocked back to kRevLimited.
constexpr float kMaxRPM = 5500.0f;
constexpr float kRevLimited = 5200.0f;
// Engine braking when the throttle is released, and the brake that holds a bike at its top speed.
constexpr float kEngineBrake = 3000.0f;
constexpr float kLimitBrake = 2000.0f;
// Extra pull down while both wheels are in the air, applied by each wheel in turn, so jumps stay short and
// land nose-level.
constexpr float kAirPull = 10000.0f;
const Vector3 kAirCenterOfMass{0.0f, 0.2f, 0.0f};
// A grip divisor this small would make the back tyre grip without limit.
constexpr float kMinSlip = 0.01f;
// Roll drift, degrees, below which the body is left alone.
constexpr float kRollTolerance = 0.001f;
// Traction aid: the share of the back tyre's peak grip the drive may use (a little short of the peak, so the
// tyre settles just below it rather than running over it), how fast the drive is eased off a tyre that spins
// anyway (share kept per step, never below the floor) and how fast it comes back (share per second).
constexpr float kTractionGrip = 0.95f;
constexpr float kTractionCut = 0.7f;
constexpr float kTractionFloor = 0.1f;
constexpr float kTractionReturn = 3.0f;
// Share of the drive that would lift the front wheel that the aid lets through.
constexpr float kFrontHold = 0.8f;
}  // namespace

// --- Pure helpers ----------------------------------------------------------------------------------------

float BikeControl::efficiencyAt(float rpm, std::span<const float> table, float bandWidth) {
    if (table.empty()) return 0.0f;
    int last = static_cast<int>(table.size()) - 1;
    float bands = bandWidth > 0.0f ? rpm / bandWidth : 0.0f;
    int band = std::isfinite(bands) ? static_cast<int>(Mathf::Clamp(std::floor(bands), 0.0f, float(last))) : 0;
    return table[static_cast<std::size_t>(band)];
}

float BikeControl::nextEngineSpeed(float rpm, float averageWheelRpm, float ratio) {
    float next = rpm * 0.95f + std::fabs(averageWheelRpm * ratio) * 0.05f;
    return next > kMaxRPM ? kRevLimited : next;
}

float BikeControl::steerLock(float maxSteer, float speed, float maxSteerAngle) {
    float d = Mathf::Clamp(speed / std::fmax(maxSteerAngle, 1.0f), 1.0f, std::fmax(maxSteerAngle, 1.0f));
    return maxSteer / d;
}

float BikeControl::nextWheelie(float wheelie, bool shiftingNow, float speed, float dt, float maxWheelie,
                               float speedWheelie) {
    wheelie = Mathf::Clamp(wheelie, 0.0f, maxWheelie);
    if (shiftingNow && speed > 0.0f)
        wheelie += speedWheelie * dt / (speed / 50.0f);
    else
        wheelie = Mathf::MoveTowards(wheelie, 0.0f, 2.0f * speedWheelie * dt * 1.3f);
    // Kept within the cap after the change too, so the body never shows more than maxWheelie.
    return Mathf::Clamp(wheelie, 0.0f, maxWheelie);
}

float BikeControl::controlValue(float v) { return std::isfinite(v) ? Mathf::Clamp(v, -1.0f, 1.0f) : 0.0f; }

// --- Set-up ------------------------------------------------------------------------------------------------

void BikeControl::Awake() {
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = GetComponent<Rigidbody>();
    if (bikeSetting.bikeSteer) SteerRotation = bikeSetting.bikeSteer->localRotation();
    const ConnectWheel& cw = bikeWheels.wheels;
    wheels[0] = SetWheelComponent(cw.wheelFront, cw.AxleFront, false, bikeSetting.maxSteerAngle);
    wheels[1] = SetWheelComponent(cw.wheelBack, cw.AxleBack, true, 0.0f);
    setUpColliders();
}

WheelComponent BikeControl::SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer) {
    WheelComponent w;
    w.wheel = wheel;
    w.axle = axle;
    w.drive = drive;
    w.maxSteer = maxSteer;
    if (axle) w.startPos = axle->localPosition();
    if (!wheel) return w;
    GameObject& holder = gameObject().scene().CreateGameObject(wheel->gameObject().name + "WheelCollider",
                                                               &transform());
    holder.transform().setPosition(wheel->position());
    holder.transform().setRotation(transform().rotation());
    w.pos_y = holder.transform().localPosition().y;
    w.collider = &holder.AddComponent<WheelCollider>();
    return w;
}

void BikeControl::setUpColliders() {
    const WheelSetting& ws = bikeWheels.setting;
    for (WheelComponent& w : wheels) {
        if (!w.collider) continue;
        // Both colliders sit on the bike's centre plane whatever the model's wheels do.
        Transform& t = w.collider->transform();
        Vector3 p = t.localPosition();
        t.setLocalPosition({0.0f, p.y, p.z});
        WheelCollider& c = *w.collider;
        c.suspensionDistance = ws.Distance;
        c.suspensionSpring.spring = bikeSetting.springs;
        c.suspensionSpring.damper = bikeSetting.dampers;
        c.radius = ws.Radius;
        c.mass = ws.Weight;
        c.forwardFriction.asymptoteValue = 0.5f;
        c.forwardFriction.extremumSlip = 0.4f;
        c.forwardFriction.asymptoteSlip = 0.8f;
        c.forwardFriction.stiffness = bikeSetting.stiffness;
        c.sidewaysFriction.asymptoteValue = 0.75f;
        c.sidewaysFriction.extremumSlip = 0.2f;
        c.sidewaysFriction.asymptoteSlip = 0.5f;
        c.sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
}

// --- Drive step, every physics step ---------------------------------------------------------------------

void BikeControl::FixedUpdate() {
    if (!myRigidbody) return;
    const BikeInputs in = takeInputs();
    if (in.reset) resetBody(in.resetHeading);
    speed = myRigidbody->velocity().magnitude() * kSpeedFactor;
    setBodyMode();
    applyInputs(in);
    updateBrakeLights();
    if (bikeSetting.automaticGear) automaticGearbox();
    handleReverse();
    wantedRPM = accel * kMaxRPM * 0.1f + wantedRPM * 0.9f;

    float rpmSum = 0.0f;
    int driven = 0;
    for (int i = 0; i < 2; ++i) driveWheel(i, rpmSum, driven);
    // A flying bike took its air pose wheel by wheel; one with a wheel down carries its weight as set.
    if (wheelTouches(0) || wheelTouches(1)) setCenterOfMass(crash ? Vector3::zero() : bikeSetting.shiftCentre);

    float average = driven > 1 ? rpmSum / float(driven) : rpmSum;
    motorRPM = nextEngineSpeed(motorRPM, average, gearRatio());
    motorTorque(efficiencyAt(motorRPM, efficiencyTable, efficiencyTableStep));
    steering();
    engineSound();
}

float BikeControl::gearRatio() const {
    // A gear set from outside the box's range reads as the nearest real one.
    int top = static_cast<int>(bikeSetting.gears.size()) - 1;
    return bikeSetting.gears[static_cast<std::size_t>(Mathf::Clamp(currentGear, 0, top))];
}

void BikeControl::setBodyMode() {
    // Upright riding holds the roll and carries the weight low; a fallen bike tumbles about its middle.
    // The centre of mass itself is set once at the end of the step, when it is known whether the bike flies.
    myRigidbody->setConstraints(crash ? RigidbodyConstraints::None : RigidbodyConstraints::FreezeRotationZ);
}

void BikeControl::setCenterOfMass(Vector3 local) {
    // Moving the centre of mass rebuilds the body's mass data, so only do it when it really moves.
    if (myRigidbody->centerOfMass() != local) myRigidbody->setCenterOfMass(local);
}

BikeInputSeam& BikeInputSeam::get() { return eng::Engine::current().service<BikeInputSeam>(); }

BikeInputs BikeControl::gatherInputs() const {
    BikeInputs in;
    in.touch = controlMode == ControlMode::touch;
    if (!activeControl) return in;
    if (in.touch) {
        float fwd = controlValue(accelFwd);
        in.accel = fwd != 0.0f ? fwd : controlValue(accelBack);
        in.steer = controlValue(steerAmount);
        in.brake = brake;
        in.shift = shift;
        // A keyboard or a gamepad on the desktop drives the same bike: its axes win while they are held
        // (its boost and hand brake press the on-screen buttons, see BikeCamera).
        if (float k = controlValue(Input::GetAxis("Vertical")); k != 0.0f) in.accel = k;
        if (float k = controlValue(Input::GetAxis("Horizontal")); k != 0.0f) in.steer = k;
        return in;
    }
    in.steer = controlValue(Input::GetAxis("Horizontal"));
    in.accel = controlValue(Input::GetAxis("Vertical"));
    in.brake = Input::GetButton("Jump");
    in.shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    return in;
}

BikeInputs BikeControl::takeInputs() {
    BikeInputs in = gatherInputs();
    BikeInputSeam& seam = BikeInputSeam::get();
    in.reset = seam.resetAsked;
    in.resetHeading = seam.resetHeading;
    seam.resetAsked = false;
    if (seam.tap) seam.tap->step(in);
    return in;
}

void BikeControl::resetBody(float heading) {
    if (!std::isfinite(heading)) return;
    myRigidbody->AddForce(Vector3::up() * kResetLift);
    myRigidbody->MoveRotation(Quaternion::Euler(0.0f, heading, 0.0f));
}

void BikeControl::applyInputs(const BikeInputs& in) {
    if (!activeControl) {
        accel = steer = 0.0f;
        shift = brake = false;
        return;
    }
    if (in.touch) {
        accel = controlValue(in.accel);
        steer = Mathf::MoveTowards(steer, controlValue(in.steer), 0.07f);
        brake = in.brake;
        shift = in.shift;
        return;
    }
    accel = 0.0f;
    shift = brake = false;
    if (crash) {
        steer = 0.0f;
        return;
    }
    steer = Mathf::MoveTowards(steer, controlValue(in.steer), 0.1f);
    accel = controlValue(in.accel);
    brake = in.brake;
    shift = in.shift;
}

void BikeControl::updateBrakeLights() {
    float target = (accel < 0.0f || speed < 1.0f) ? 8.0f : 0.0f;
    for (Light* l : bikeLights.brakeLights)
        if (l) l->intensity = Mathf::Lerp(l->intensity, target, 0.1f);
}

void BikeControl::automaticGearbox() {
    const BikeSetting& s = bikeSetting;
    // Down into reverse from first at a standstill, or down a gear when the revs fall (the two never
    // meet the up-shift, which needs throttle).
    if (currentGear == 0 && accel > 0.0f) {
        if (speed < 5.0f) ShiftUp();
    } else if (motorRPM > s.shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake) {
        ShiftUp();
    } else if ((currentGear == 1 && accel < 0.0f && speed < 1.0f) || (motorRPM < s.shiftDownRPM && currentGear >= 2)) {
        ShiftDown();
    }
}

void BikeControl::handleReverse() {
    if (speed < 1.0f) Backward = true;
    if (currentGear == 0 && Backward) {
        // Pulling back drives the bike backwards in reverse, up to the reverse ratio's speed.
        if (speed < -10.0f * bikeSetting.gears[0]) accel = -accel;
    } else {
        Backward = false;
    }
}

bool BikeControl::wheelTouches(int i) const {
    const WheelCollider* c = wheels[std::size_t(i)].collider;
    return c && c->enabled() && c->isGrounded();
}

void BikeControl::driveWheel(int i, float& rpmSum, int& drivenCount) {
    WheelComponent& w = wheels[std::size_t(i)];
    if (!w.collider) return;
    WheelCollider& col = *w.collider;
    const bool back = i == 1;
    const float dt = Time::deltaTime();

    if (w.drive) {
        if (inNeutral())
            rpmSum += 2.0f * bikeSetting.idleRPM * accel;
        else if (brake && currentGear <= 1)
            rpmSum += accel * bikeSetting.idleRPM;
        else
            rpmSum += col.rpm();
        ++drivenCount;
    }

    // A fallen bike rolls on its visible wheels; a riding one on its wheel colliders.
    col.setEnabled(!crash);
    if (Collider* visible = visibleWheelCollider(i)) visible->setEnabled(crash);

    bool braked = brakeAndGrip(w, back);
    if (back) {
        float grip = bikeSetting.stiffness / std::fmax(slip, kMinSlip);
        col.forwardFriction.stiffness = grip;
        col.sidewaysFriction.stiffness = grip;
    }
    boost(dt);

    w.rotation = Mathf::Repeat(w.rotation + dt * col.rpm() * 360.0f / 60.0f, 360.0f);
    if (w.wheel) w.wheel->setLocalRotation(Quaternion::Euler(w.rotation, 0.0f, 0.0f));

    const WheelHit* hit = col.enabled() ? col.groundHit() : nullptr;
    if (hit && (back || Wheelie == 0.0f)) {
        groundContact(i, *hit, braked, dt);
    } else {
        noGroundContact(i);
        // Each wheel that finds the bike flying adds the pull, so a flying bike gets it once per wheel.
        if (!wheelTouches(0) && !wheelTouches(1)) airborne();
    }
}

bool BikeControl::brakeAndGrip(WheelComponent& w, bool back) {
    const float a = accel;
    WheelCollider& col = *w.collider;
    const bool braked = a < 0.0f || (brake && back);
    if (braked) {
        if (a > 0.0f)
            slip = Mathf::Lerp(slip, bikeSetting.slipBrake, a * 0.01f);
        else
            slip = Mathf::Lerp(slip, 1.0f, speed <= 1.0f ? 0.02f : 0.002f);
        wantedRPM = 0.0f;
        col.brakeTorque = bikeSetting.brakePower;
        w.rotation = w_rotate;
    } else if (!brake) {
        // Throttle released: the engine brakes the wheel.
        col.brakeTorque = a == 0.0f ? kEngineBrake : 0.0f;
        slip = Mathf::Lerp(slip, 1.0f, 0.02f);
        w_rotate = w.rotation;
    }
    // The hand brake alone leaves the front wheel as it was.
    return braked;
}

void BikeControl::boost(float dt) {
    const BikeSetting& s = bikeSetting;
    auto flames = [&](float target) {
        for (ParticleSystem* p : {bikeParticles.shiftParticle1, bikeParticles.shiftParticle2})
            if (p) p->emissionRate = Mathf::Lerp(p->emissionRate, target, 10.0f * dt);
    };
    AudioSource* nitro = bikeSounds.nitro;
    if (shift && currentGear >= 2 && speed > 50.0f && shifmotor) {
        shifting = true;
        if (powerShift == 0.0f) shifmotor = false;
        powerShift = Mathf::MoveTowards(powerShift, 0.0f, 10.0f * dt);
        if (nitro) {
            nitro->volume = Mathf::Lerp(nitro->volume, 1.0f, 10.0f * dt);
            if (!nitro->isPlaying()) nitro->Play();
        }
        curTorque = powerShift > 0.0f ? s.shiftPower : s.bikePower;
        flames(powerShift > 0.0f ? 50.0f : 0.0f);
    } else {
        shifting = false;
        // The boost comes back once a fifth of the reserve has recharged.
        if (powerShift > 20.0f) shifmotor = true;
        if (nitro) {
            nitro->volume = Mathf::MoveTowards(nitro->volume, 0.0f, 2.0f * dt);
            if (nitro->volume == 0.0f) nitro->Stop();
        }
        powerShift = Mathf::MoveTowards(powerShift, 100.0f, 5.0f * dt);
        curTorque = s.bikePower;
        flames(0.0f);
    }
}

void BikeControl::groundContact(int i, const WheelHit& hit, bool braked, float dt) {
    WheelComponent& w = wheels[std::size_t(i)];
    wheelDust(i, hit, braked, dt);

    // The visible axle follows the tyre onto the ground, within the suspension's travel.
    if (w.axle && w.wheel) {
        float above = Vector3::Dot(w.wheel->position() - hit.point, transform().up());
        Vector3 p = w.axle->localPosition();
        float travel = bikeWheels.setting.Distance;
        p.y = Mathf::Clamp(p.y - (above - bikeWheels.setting.Radius), w.startPos.y - travel, w.startPos.y + travel);
        w.axle->setLocalPosition(p);
    }
    myRigidbody->angularDrag = crash ? 0.0f : 10.0f;
    grounded = true;
    setSkidmarks(i, true);
}

void BikeControl::wheelDust(int i, const WheelHit& hit, bool braked, float dt) {
    const bool back = i == 1;
    WheelComponent& w = wheels[std::size_t(i)];
    Handle<GameObject>& slot = Particle[std::size_t(i)];
    WheelParts& parts = parts_[std::size_t(i)];
    if (!slot && bikeParticles.brakeParticlePrefab && w.wheel) {
        GameObject& dust = Object::Instantiate(bikeParticles.brakeParticlePrefab, w.wheel->position(),
                                               transform().rotation(), &transform());
        dust.name = "WheelParticle";
        dust.AddComponent<AudioSource>();
        slot = &dust;
    }
    if (!slot) return;
    if (!parts.dust || !parts.dustSound) {
        parts.dust = slot->GetComponent<ParticleSystem>();
        parts.dustSound = slot->GetComponent<AudioSource>();
    }
    ParticleSystem* ps = parts.dust.get();
    AudioSource* sound = parts.dustSound.get();
    if (!ps || !sound) return;

    const float sideSlip = std::fabs(hit.sidewaysSlip);
    bool dustySurface = false;
    for (const HitGround& g : bikeSetting.hitGround) {
        if (!hit.collider || !hit.collider->CompareTag(g.tag)) continue;
        dustySurface = g.grounded;
        if ((braked || sideSlip > 0.5f) && speed > 1.0f)
            sound->clip = g.brakeSound;
        else if (sound->clip != g.groundSound && !sound->isPlaying())
            sound->clip = g.groundSound;
        ps->startColor = g.brakeColor;
    }

    if (dustySurface && speed > 5.0f && !braked) {
        ps->emissionEnabled = true;
        sound->volume = 0.5f;
        if (!sound->isPlaying()) sound->Play();
    } else if ((braked || sideSlip > 0.6f) && speed > 1.0f && (accel < 0.0f || back)) {
        ps->emissionEnabled = true;
        if (!sound->isPlaying()) sound->Play();
        sound->volume = Mathf::Clamp01(speed / 60.0f);
    } else {
        ps->emissionEnabled = false;
        sound->volume = Mathf::MoveTowards(sound->volume, 0.0f, 10.0f * dt);
    }
}

void BikeControl::noGroundContact(int i) {
    WheelComponent& w = wheels[std::size_t(i)];
    grounded = false;
    setSkidmarks(i, false);
    if (ParticleSystem* ps = parts_[std::size_t(i)].dust.get()) ps->emissionEnabled = false;
    if (w.axle) {
        Vector3 p = w.axle->localPosition();
        float hanging = w.startPos.y - bikeWheels.setting.Distance;
        // Moving a part that carries a collider makes the physics rebuild the bike: only move it when needed.
        if (p.y != hanging) {
            p.y = hanging;
            w.axle->setLocalPosition(p);
        }
    }
}

void BikeControl::airborne() {
    // In the air the weight moves up a little and an extra pull brings the bike back down quickly.
    setCenterOfMass(kAirCenterOfMass);
    myRigidbody->angularDrag = 1.0f;
    myRigidbody->AddForce({0.0f, -kAirPull, 0.0f});
}

Collider* BikeControl::visibleWheelCollider(int i) {
    Handle<Collider>& rim = parts_[std::size_t(i)].rim;
    if (rim) return rim.get();
    // The rim collider sits on the visible wheel or on its axle.
    const WheelComponent& w = wheels[std::size_t(i)];
    Collider* c = w.wheel ? w.wheel->gameObject().GetComponent<Collider>() : nullptr;
    if (!c && w.axle) c = w.axle->gameObject().GetComponent<Collider>();
    rim = c;
    return c;
}

void BikeControl::setSkidmarks(int i, bool on) {
    // The scene's skid-mark manager gives the wheel its marker after the first frame.
    WheelParts& part = parts_[std::size_t(i)];
    Handle<WheelSkidmarks>& marks = part.marks;
    WheelCollider* c = wheels[std::size_t(i)].collider;
    if (!marks && c) {
        const std::uint64_t stamp = c->gameObject().componentsStamp();
        if (stamp != part.marksMissStamp) {
            marks = c->gameObject().GetComponent<WheelSkidmarks>();
            part.marksMissStamp = stamp;
        }
    }
    if (marks) marks->setEnabled(on);
}

void BikeControl::motorTorque(float efficiency) {
    const BikeSetting& s = bikeSetting;
    const bool braking = brake || accel < 0.0f;
    const bool forwardGear = currentGear >= 1;
    const bool atLimit = forwardGear ? speed >= s.LimitForwardSpeed : speed >= s.LimitBackwardSpeed;
    for (WheelComponent& w : wheels) {
        if (!w.drive || !w.collider) continue;
        WheelCollider& col = *w.collider;
        if (std::fabs(wantedRPM) < std::fabs(col.rpm()) || braking || accel == 0.0f || inNeutral()) {
            col.motorTorque = 0.0f;
        } else if (atLimit) {
            col.motorTorque = 0.0f;
            col.brakeTorque = kLimitBrake;
        } else {
            col.motorTorque = curTorque * gearRatio() * efficiency + col.motorTorque * 0.9f;
        }
        tractionControl(col);
    }
}

void BikeControl::tractionControl(WheelCollider& col) {
    // The engine's torque alone, several times what the back tyre can pass, would spin the tyre far past the
    // peak of its grip curve, where it pushes with half its grip and holds no line. So the drive never asks
    // more of the tyre than its load can carry just short of that peak, and should the tyre spin past it all
    // the same (a bump, a landing) the drive is eased off until it grips again.
    const WheelHit* kept = bikeSetting.tractionControl ? col.groundHit() : nullptr;
    if (!kept) {
        driveShare_ = 1.0f;
        return;
    }
    const WheelHit& hit = *kept;
    const float torque = col.motorTorque;
    const float direction = torque < 0.0f ? -1.0f : 1.0f;
    const float spin = -hit.forwardSlip * direction;  // > 0 while the drive turns the tyre faster than the ground
    if (spin > col.forwardFriction.extremumSlip)
        driveShare_ = std::fmax(kTractionFloor, driveShare_ * kTractionCut);
    else
        driveShare_ = std::fmin(1.0f, driveShare_ + kTractionReturn * Time::deltaTime());
    const float grip = hit.force * col.forwardFriction.peak() * col.radius * kTractionGrip;
    const float limit = std::fmin(grip, direction > 0.0f ? wheelieLimit(hit) : grip);
    col.motorTorque = direction * std::fmin(std::fabs(torque), limit) * driveShare_;
}

float BikeControl::wheelieLimit(const WheelHit& back) {
    // A push F at the back tyre takes F × height / wheelbase off the front wheel (the centre of mass's height
    // over the back contact, the wheelbase between the contacts), so the drive that would leave the front
    // with no load at all is its weight × wheelbase / height, times the tyre's radius. The wheelie belongs to
    // the visible body alone: the drive stays short of that.
    const WheelCollider* front = wheels[0].collider;
    const WheelCollider* rear = wheels[1].collider;
    const WheelHit* kept = front && front->enabled() ? front->groundHit() : nullptr;
    // Off a crest or a kerb the front may leave the ground alone: the last limit holds until it is back.
    if (!kept) return wheelieLimit_;
    const WheelHit& hit = *kept;
    const Vector3 up = transform().up();
    const float height = Vector3::Dot(myRigidbody->worldCenterOfMass() - back.point, up);
    const float base = Vector3::Dot(hit.point - back.point, back.forwardDir);
    const float frontWeight = front->sprungMass() * Physics::gravity().magnitude();
    wheelieLimit_ = height > 0.01f && base > 0.01f ? kFrontHold * frontWeight * base / height * rear->radius
                                                   : std::numeric_limits<float>::infinity();
    return wheelieLimit_;
}

void BikeControl::steering() {
    for (WheelComponent& w : wheels)
        if (w.collider) w.collider->steerAngle = steer * steerLock(w.maxSteer, speed, bikeSetting.maxSteerAngle);
}

void BikeControl::engineSound() {
    const BikeSetting& s = bikeSetting;
    const BikeSounds& snd = bikeSounds;
    float span = s.shiftUpRPM - s.idleRPM;
    Pitch = Mathf::Clamp((motorRPM - s.idleRPM) / (span != 0.0f ? span : 1.0f) + 1.2f, 1.0f, 10.0f);
    shiftTime = Mathf::MoveTowards(shiftTime, 0.0f, 0.1f);
    auto towards = [](AudioSource* a, float target, float factor) {
        if (a) a->volume = Mathf::Lerp(a->volume, target, factor);
    };
    if (Pitch == 1.0f || currentGear == 0) {
        towards(snd.IdleEngine, 1.0f, 0.1f);
        towards(snd.LowEngine, 0.5f, 0.1f);
        towards(snd.HighEngine, 0.0f, 0.1f);
        return;
    }
    towards(snd.IdleEngine, 1.8f - Pitch, 0.1f);
    // Off the throttle, or just after a shift, the low engine note carries.
    bool easing = (Pitch <= PitchDelay && accel <= 0.0f) || shiftTime != 0.0f;
    towards(snd.LowEngine, easing ? 1.0f : 0.0f, 0.2f);
    towards(snd.HighEngine, easing ? 0.0f : 1.0f, 0.2f);
    for (AudioSource* a : {snd.LowEngine, snd.HighEngine})
        if (a) a->pitch = Pitch;
    PitchDelay = Pitch;
}

// --- Gear changes -----------------------------------------------------------------------------------------

void BikeControl::ShiftUp() {
    const float now = Time::timeSinceLevelLoad();
    const int top = static_cast<int>(bikeSetting.gears.size()) - 1;
    if (now < shiftDelay || currentGear >= top) return;
    if (bikeSounds.switchGear) bikeSounds.switchGear->Play();
    if (bikeSetting.automaticGear || currentGear > 0) {
        ++currentGear;
    } else if (!NeutralGear) {
        NeutralGear = true;  // reverse → neutral
    } else {
        currentGear = 1;  // neutral → first
        NeutralGear = false;
    }
    shiftDelay = now + 1.0f;
    shiftTime = 1.0f;
}

void BikeControl::ShiftDown() {
    const float now = Time::timeSinceLevelLoad();
    if (now < shiftDelay || (currentGear == 0 && !NeutralGear)) return;
    if (bikeSounds.switchGear) bikeSounds.switchGear->Play();
    if (bikeSetting.automaticGear) {
        if (currentGear > 0) --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;  // neutral → reverse
    } else if (currentGear == 1) {
        if (!NeutralGear) {  // first → neutral
            currentGear = 0;
            NeutralGear = true;
        }
    } else {
        --currentGear;
    }
    shiftTime = 2.0f;
    shiftDelay = now + 0.1f;
}

// --- Body step, every frame -------------------------------------------------------------------------------

void BikeControl::Update() {
    const float dt = Time::deltaTime();
    manualShifting();
    leanAndSteer(dt);
    if (crash) {
        Transform* body = bikeSetting.MainBody;
        if (body && body->localRotation() != Quaternion::identity()) body->setLocalRotation(Quaternion::identity());
        Wheelie = 0.0f;
        return;
    }
    keepUpright(dt);
}

void BikeControl::manualShifting() {
    if (!activeControl || bikeSetting.automaticGear) return;
    if (Input::GetKeyDown(KeyCode::PageUp)) ShiftUp();
    if (Input::GetKeyDown(KeyCode::PageDown)) ShiftDown();
}

void BikeControl::leanAndSteer(float dt) {
    const BikeSetting& s = bikeSetting;
    steer2 = Mathf::MoveTowardsAngle(steer2, -steer * s.maxSteerAngle, 10.0f * dt);
    // The faster the bike, the more it leans into a turn.
    float lean = steer2 * s.maxTurn * Mathf::Clamp01(speed / 100.0f);
    MotorRotation = Mathf::MoveTowards(MotorRotation, lean, 5.0f * dt);
    if (s.bikeSteer && wheels[0].collider)
        s.bikeSteer->setLocalRotation(SteerRotation * Quaternion::AngleAxis(wheels[0].collider->steerAngle,
                                                                            Vector3::up()));
}

void BikeControl::keepUpright(float dt) {
    const BikeSetting& s = bikeSetting;
    // Only the roll is needed; a bike at the top of the scene has the same world and local roll.
    float z = transform().localRotation().eulerZ();
    float roll = transform().parent() ? transform().rotation().eulerZ() : z;
    flipRotate = (roll > 90.0f && roll < 270.0f) ? 180.0f : 0.0f;
    Wheelie = nextWheelie(Wheelie, shifting, speed, dt, s.maxWheelie, s.speedWheelie);

    deltaRotation1 = Quaternion::Euler(-Wheelie, 0.0f, MotorRotation + flipRotate - z);
    deltaRotation2 = Quaternion::Euler(0.0f, 0.0f, flipRotate - z);
    // Lean and wheelie are for the eye only; the body itself is held at no roll (or on its back).
    // Only a real drift is corrected: turning the body teleports it in the simulation.
    if (myRigidbody && std::fabs(Mathf::DeltaAngle(z, flipRotate)) > kRollTolerance)
        myRigidbody->MoveRotation(myRigidbody->rotation() * deltaRotation2);
    if (s.MainBody) s.MainBody->setLocalRotation(deltaRotation1);
}

void BikeControl::OnCollisionEnter(const Collision&) {
    if (bikeSounds.lowCrash) bikeSounds.lowCrash->Play();
}

#pragma once
/// The tuning of one opponent car as data/cars.json gives it: body, wheels, engine, gearbox, brakes and
/// steering. The car builder and the car controller read it; nothing here changes during a race.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.hpp"
#include "platform/physics/WheelFrictionCurve.hpp"

namespace eng {
class DataNode;
}

struct CarTuning {
    /// Which wheels the engine turns.
    enum class Drive { Front, Rear, All };
    /// One point of the engine's full-throttle curve.
    struct TorquePoint {
        float rpm;
        float torque;  ///< N·m at the crank
    };

    std::string name;

    // Body.
    float mass = 1200.0f;                      ///< kg
    eng::Vector3 centerOfMass{0, -0.25f, 0};   ///< in the car's frame, m
    eng::Vector3 bodySize{1.8f, 0.9f, 4.1f};   ///< the collision box, m
    eng::Vector3 bodyCenter{0, 0.2f, 0};       ///< its centre in the car's frame, m

    // Wheels: mounts at (±halfTrack, wheelHeight, frontAxle | rearAxle) in the car's frame.
    float frontAxle = 1.3f, rearAxle = -1.3f, halfTrack = 0.8f, wheelHeight = -0.15f;
    float wheelRadius = 0.35f, wheelMass = 20.0f;
    float suspensionDistance = 0.2f, spring = 35000.0f, damper = 3500.0f, targetPosition = 0.5f;
    eng::WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.7f, 1.0f};
    eng::WheelFrictionCurve sidewaysFriction{0.25f, 1.0f, 0.6f, 0.8f, 1.0f};

    // Engine and gearbox.
    std::vector<TorquePoint> torqueCurve{{1000, 200}, {4000, 300}, {7000, 220}};
    float idleRPM = 900.0f, maxRPM = 7000.0f;
    std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.9f};
    float reverseRatio = 3.2f, finalDrive = 3.7f;
    float shiftUpRPM = 6200.0f, shiftDownRPM = 2800.0f;
    float shiftTime = 0.25f;  ///< s without drive while a gear change is under way
    Drive drive = Drive::Rear;

    // Brakes, steering, limits and aids.
    float brakeTorque = 3000.0f;     ///< N·m per wheel at full brake
    float frontBrakeShare = 0.6f;    ///< of the brake that the front wheels take (the rear get the rest)
    float idleBrake = 0.5f;          ///< brake held while the car is out of anyone's control
    float maxSteerAngle = 32.0f;     ///< degrees at standstill
    float highSpeedSteerAngle = 12.0f;
    float highSpeedSteerAt = 120.0f;  ///< km/h where the steering has narrowed to highSpeedSteerAngle
    float maxSpeed = 160.0f;         ///< km/h; no drive above it
    float maxReverseSpeed = 40.0f;   ///< km/h
    float antiRoll = 6000.0f;        ///< N per m of compression difference across an axle
    float downforce = 1.0f;          ///< N per (km/h)² pushing the car onto the road
    bool tractionControl = true;     ///< ease the drive off a wheel that spins past its grip
    bool antiLockBrakes = true;      ///< ease the brake off a wheel that locks
    /// s a car under control may lie on its side or roof, all but still, before it is set back on its
    /// wheels where it lies (0 = never). Nothing in the driver's recovery can right a car that is over.
    float rightingTime = 3.0f;

    /// Height of the car's origin above flat ground with the springs at their target position, m.
    float RideHeight() const { return wheelRadius + suspensionDistance * (1.0f - targetPosition) - wheelHeight; }
    /// Full-throttle engine torque at `rpm` (straight lines between the curve's points, flat beyond them).
    float EngineTorque(float rpm) const;

    /// Reads one car; throws eng::DataError naming the file, the place and what was expected.
    static CarTuning Parse(const eng::DataNode& node);
    /// Every car of a tuning file of the content folder ("cars.json").
    static std::vector<CarTuning> LoadAll(std::string_view file = "cars.json");
    /// The car called `name`; throws eng::DataError when the file has none of that name.
    static CarTuning Load(std::string_view name, std::string_view file = "cars.json");
};

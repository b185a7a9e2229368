#pragma once
/// Tuning of one bike and the parts of its model that the bike's components look at.
#include <array>
#include <vector>

#include "bike/HitGround.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class Transform;
}

struct BikeSetting {
    bool showNormalGizmos = false;                  ///< editor drawing only
    std::vector<HitGround> hitGround;               ///< surfaces the wheels know
    eng::Transform* bikerMan = nullptr;             ///< the rider, looked at after a fall
    std::vector<eng::Transform*> cameraSwitchView;  ///< the camera's fixed viewpoints
    eng::Transform* MainBody = nullptr;             ///< visible body that leans and wheelies
    eng::Transform* bikeSteer = nullptr;            ///< handlebar
    float maxWheelie = 40.0f;                       ///< highest wheelie, degrees
    float speedWheelie = 30.0f;                     ///< wheelie growth rate, degrees per second at speed 50
    float slipBrake = 3.0f;                         ///< grip divisor the back wheel slides towards under brake
    float springs = 35000.0f;                       ///< suspension spring, N/m
    float dampers = 4000.0f;                        ///< suspension damper, N·s/m
    float bikePower = 120.0f;                       ///< torque factor
    float shiftPower = 150.0f;                      ///< torque factor while boosting
    float brakePower = 8000.0f;                     ///< brake torque, N·m
    eng::Vector3 shiftCentre{0.0f, -0.6f, 0.0f};    ///< centre of mass on the wheels, local
    float maxSteerAngle = 30.0f;                    ///< steering lock at low speed, degrees
    float maxTurn = 1.5f;                           ///< lean per degree of handlebar at speed 100
    float shiftDownRPM = 1500.0f;                   ///< automatic box shifts down below this
    float shiftUpRPM = 4000.0f;                     ///< automatic box shifts up above this
    float idleRPM = 700.0f;                         ///< engine idle speed
    float stiffness = 1.0f;                         ///< tyre grip multiplier
    bool automaticGear = true;                      ///< automatic gearbox
    bool tractionControl = true;                    ///< ease the drive off a back wheel that spins
    std::array<float, 6> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};  ///< reverse, then five forward ratios
    float LimitBackwardSpeed = 60.0f;               ///< top speed in reverse (HUD units)
    float LimitForwardSpeed = 220.0f;               ///< top speed forwards (HUD units)
};

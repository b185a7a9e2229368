#pragma once
/// Size, mass and suspension travel shared by both wheel colliders of a bike.
struct WheelSetting {
    float Radius = 0.3f;     ///< tyre radius, m
    float Weight = 1000.0f;  ///< wheel mass, kg (spin inertia only)
    float Distance = 0.2f;   ///< suspension travel, m
};

#pragma once
// A bike on the test ground, stepped headless at 1/60 s frames, ridden through the on-screen controls as a
// player (or the autopilot) would: throttle and brake pedals, steering towards a point up the road.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "bike/BikeAnimation.hpp"
#include "bike/BikeCamera.hpp"
#include "bike/BikeControl.hpp"
#include "platform/core/Engine.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "scenes/BikeTestGround.hpp"

class BikeRide {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit BikeRide(int bikeNumber = 1, BikeBuildOptions bikeOptions = {}) {
        BikeTestGround::Options options;
        options.bikeNumber = bikeNumber;
        options.bike = bikeOptions;
        engine.registerScene("Ground", [this, options](eng::Scene& s) { made = BikeTestGround::build(s, options); });
        engine.loadSceneNow("Ground");
    }

    BikeControl& bike() { return *made.bike.control; }
    BikeCamera& camera() { return *made.camera; }
    BikeAnimation& rider() { return *made.bike.rider; }
    eng::Rigidbody& body() { return *made.bike.body; }
    eng::Transform& bikeTransform() { return made.bike.bike->transform(); }
    eng::Vector3 position() { return bikeTransform().position(); }
    /// Roll, pitch and heading in -180..180.
    float roll() { return eng::Mathf::DeltaAngle(0, bikeTransform().eulerAngles().z); }
    float pitch() { return eng::Mathf::DeltaAngle(0, bikeTransform().eulerAngles().x); }
    float heading() { return eng::Mathf::DeltaAngle(0, bikeTransform().eulerAngles().y); }
    bool onBothWheels() {
        return bike().wheels[0].collider->isGrounded() && bike().wheels[1].collider->isGrounded();
    }

    /// Puts the bike at rest on a lane, facing +Z, and lets it settle on its suspension.
    void place(float lane, float z = 0.0f) {
        body().MovePosition({lane, BikeTestGround::kRideHeight, z});
        body().MoveRotation(eng::Quaternion::identity());
        body().setVelocity({});
        body().setAngularVelocity({});
        ride(0.5);
    }
    /// Throttle (positive) or brake (negative), as the pedals give it.
    void pedal(float a) {
        camera().BikeAccelForward(a > 0 ? a : 0.0f);
        camera().BikeAccelBack(a < 0 ? a : 0.0f);
    }
    /// Steers towards the point `lookAhead` metres up the road on the line x = path(z).
    void steerAlong(const std::function<float(float)>& path, float lookAhead = 20.0f) {
        eng::Vector3 p = position();
        float z = p.z + lookAhead;
        eng::Vector3 local = bikeTransform().InverseTransformPoint({path(z), p.y, z});
        float angle = std::atan2(local.x, std::fmax(local.z, 0.1f)) * eng::Mathf::Rad2Deg;
        const BikeSetting& s = bike().bikeSetting;
        float lock = BikeControl::steerLock(s.maxSteerAngle, bike().speed, s.maxSteerAngle);
        camera().BikeSteer(eng::Mathf::Clamp(1.5f * angle / lock, -1.0f, 1.0f));
    }
    /// Throttle that holds a HUD speed (never the brake).
    void holdSpeed(float target) { pedal(eng::Mathf::Clamp((target - bike().speed) * 0.2f, 0.0f, 1.0f)); }
    /// Rides straight along a lane at `target` until `until` holds.
    void rideLane(float lane, float target, const std::function<bool()>& until, double limit = 60.0) {
        ride(limit, [&] {
            if (until()) return false;
            steerAlong([lane](float) { return lane; });
            holdSpeed(target);
            return true;
        });
    }
    /// Runs frames for up to `seconds`, calling `each` before every frame; stops when it returns false.
    /// Returns the time ridden.
    double ride(double seconds, const std::function<bool()>& each = {}) {
        double t = 0;
        while (t < seconds) {
            if (each && !each()) break;
            engine.step(kFrame);
            t += kFrame;
        }
        return t;
    }

    eng::Engine engine;
    BikeTestGround::Made made;
};

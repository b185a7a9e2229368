#pragma once
/// The wheels of one body for one physics step: ray-cast suspension, tyre forces from the grip curves, wheel
/// spin under motor and brake torque, solved together on a copy of the body's velocity.
#include <span>
#include <type_traits>
#include <vector>

#include "platform/math/Quaternion.hpp"

namespace eng {

class Collider;
class WheelCollider;

class WheelSolver {
public:
    /// The body as the step starts.
    struct Body {
        Vector3 com;
        Quaternion rotation;
        Vector3 velocity, angularVelocity;
        float invMass = 0.0f;
        /// Inverse inertia about the body's own axes (0 on a frozen axis).
        Vector3 invInertiaLocal;
        /// Velocity change the step will add after the wheels (gravity and pending forces).
        Vector3 pendingVelocity, pendingAngularVelocity;
        /// Gravity acting on this body (zero when it ignores gravity).
        Vector3 gravity;
    };
    /// A wheel's place on the body: the wheel centre at full compression and its rotation, in the body's
    /// centre-of-mass frame.
    struct Mount {
        Mount() : Mount({}, Quaternion::identity()) {}
        Mount(Vector3 position, Quaternion rotation)
            : position(position), rotation(rotation), forward(rotation * Vector3::forward()),
              right(rotation * Vector3::right()) {}
        Vector3 position;
        Quaternion rotation;
        /// The rotation's forward and right axes, turned once here rather than for every step.
        Vector3 forward, right;
    };
    /// What the suspension ray met.
    struct Ground {
        bool hit = false;
        float distance = 0.0f;
        Vector3 point, normal;
        Collider* collider = nullptr;
        /// Velocity of the ground's material at the point.
        Vector3 velocity;
        /// The world's id of a dynamic ground body that takes the reaction, or -1.
        int body = -1;
    };
    /// A reaction impulse for a dynamic body under a wheel.
    struct Push {
        int body;
        Vector3 impulse, point;
    };
    /// The suspension ray's query, borrowed for one call of `step`: any callable taking (from, to) and
    /// giving a Ground, called through one plain function pointer (a wheel ray is cast for every wheel
    /// every step, so no allocation and no type-erased copy).
    class Cast {
    public:
        template <class F>
            requires(!std::is_same_v<std::remove_cvref_t<F>, Cast>)
        Cast(const F& f)  // NOLINT: made implicitly from the callable it borrows
            : object_(&f),
              call_([](const void* o, Vector3 from, Vector3 to) { return (*static_cast<const F*>(o))(from, to); }) {}
        Ground operator()(Vector3 from, Vector3 to) const { return call_(object_, from, to); }

    private:
        const void* object_;
        Ground (*call_)(const void*, Vector3, Vector3);
    };

    /// Runs `wheels` (with their `mounts`) for `dt` seconds; adds the body's velocity change to `dv`, `dw` and
    /// the reactions on dynamic ground bodies to `pushes`.
    static void step(const Body& body, std::span<WheelCollider* const> wheels, std::span<const Mount> mounts,
                     float dt, Cast cast, Vector3& dv, Vector3& dw, std::vector<Push>& pushes);
    /// Shares the body's mass out over its wheels so the shares sum to `mass` and balance about the centre of
    /// mass; sets each wheel's sprung mass.
    static void shareMass(float mass, std::span<WheelCollider* const> wheels, std::span<const Mount> mounts);

private:
    /// One step's work, in its phases: cast and load, springs, tyre passes, read-back.
    struct Phases;
};

}  // namespace eng

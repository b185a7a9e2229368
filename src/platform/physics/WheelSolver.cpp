// The wheel model, run once per physics step for each body with wheels, before gravity and forces are
// integrated (so the velocities it aims at include the step's gravity).
//
// Suspension: a ray from one radius above the mount point down to the tyre's lowest reach gives the
// compression x. The spring is an implicit spring-damper along the ground normal, F = k·(x − t·D) + c·ẋ + the
// sprung-mass preload m_s·g, so the body rests at the target position whatever the spring, and a stiff spring
// on a light body stays stable at 50 Hz. Past full compression a bump stop takes over.
//
// Tyre: slip from the contact velocity and the wheel's spin, forces from the grip curves times the load.
// Solved implicitly: each tyre impulse is the one whose resulting slip gives back that impulse through the
// curve (a bracketed root search), with the wheel's spin, motor and brake in the same equation, so a light
// wheel under a big torque cannot jump past the curve's peak in one step, and the brake can only slow the
// spin to zero, never turn it back. Below 1 m/s the tyre holds like static friction (up to its peak), so a
// braked car stands still on a slope without creeping. All wheels of the body are solved together by a few
// sequential-impulse passes on a copy of the body's velocity; contact velocities come from that copy, so one
// wheel's push never shows up as false slip on another.
#include "platform/physics/WheelSolver.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/physics/WheelCollider.hpp"

namespace eng {

namespace {

constexpr int kPasses = 3;
constexpr float kStictionSpeed = 1.0f;
constexpr float kSlipFloor = 0.5f;
constexpr float kBumpStopRate = 0.2f;

/// The body's axes in the world and its inverse inertia in world axes, R·diag(local)·Rᵀ, built once per step.
/// Turning a vector by the axes costs less than by the quaternion, and the step turns several per wheel.
struct BodyFrame {
    Vector3 right, up, forward;
    float xx, xy, xz, yy, yz, zz;  // the inverse inertia, symmetric
    BodyFrame(Quaternion r, Vector3 local) {
        // The columns of the rotation's matrix (the unit quaternion's right, up and forward).
        const float x2 = r.x + r.x, y2 = r.y + r.y, z2 = r.z + r.z;
        const float xx2 = r.x * x2, yy2 = r.y * y2, zz2 = r.z * z2;
        const float xy2 = r.x * y2, xz2 = r.x * z2, yz2 = r.y * z2;
        const float wx2 = r.w * x2, wy2 = r.w * y2, wz2 = r.w * z2;
        right = {1.0f - (yy2 + zz2), xy2 + wz2, xz2 - wy2};
        up = {xy2 - wz2, 1.0f - (xx2 + zz2), yz2 + wx2};
        forward = {xz2 + wy2, yz2 - wx2, 1.0f - (xx2 + yy2)};
        auto entry = [&](int i, int j) {
            return right[i] * local.x * right[j] + up[i] * local.y * up[j] + forward[i] * local.z * forward[j];
        };
        xx = entry(0, 0), xy = entry(0, 1), xz = entry(0, 2);
        yy = entry(1, 1), yz = entry(1, 2), zz = entry(2, 2);
    }
    /// A vector in the body's frame, turned into the world.
    Vector3 turn(Vector3 v) const { return right * v.x + up * v.y + forward * v.z; }
    /// Angular velocity change of the body per unit angular impulse `v`.
    Vector3 invInertia(Vector3 v) const {
        return {xx * v.x + xy * v.y + xz * v.z, xy * v.x + yy * v.y + yz * v.z, xz * v.x + yz * v.y + zz * v.z};
    }
};

/// One grounded wheel's contact, with what the passes need precomputed. Every field is set when the contact
/// is made, so it is built in place without clearing it first.
struct Contact {
    Contact() {}
    WheelCollider* wheel;
    Vector3 point, n, f, s;
    Vector3 an, af, as;      // angular velocity per unit impulse along n, f, s
    Vector3 cn, cf, cs;      // lever arm × direction (the suspension's arm for n, the tyre's for f and s)
    float kn, kf, ks;        // inverse effective masses
    float gn, gf, gs;        // the ground's velocity along n, f, s
    float omega;             // the wheel's spin, kept here while the passes run
    int groundBody;
    Collider* collider;
    float radius, inertia, brake;
    float springBias, springSoft;  // implicit spring: impulse = bias − soft·(normal velocity)
    float springScale;             // 1 / (1 + soft·kn)
    float invKn, invKs, invInertia;
    float penetration;
    float compression;
    float fwdPeak, latPeak;  // the grip curves' peaks
    WheelFrictionCurve::Knots fwdKnots, latKnots;
    bool stiction;
    float normal = 0, bump = 0, along = 0, side = 0, brakeHeld = 0;
};

/// atan for the slip angle, to about 1e-5 rad, without the library call (the solver takes many).
inline float slipAtan(float z) {
    float a = std::fabs(z);
    bool big = a > 1.0f;
    float t = big ? 1.0f / a : a, t2 = t * t;
    float r = t * (0.99997726f + t2 * (-0.33262347f + t2 * (0.19354346f + t2 * (-0.11643287f + t2 * (0.05265332f - 0.01172120f * t2)))));
    if (big) r = 1.5707963f - r;
    return z < 0.0f ? -r : r;
}

/// Root of g on [lo, hi], where g(lo) <= 0 <= g(hi) and g rises through its roots: Newton from 0 (the last
/// pass's answer), falling back to bisection whenever a step would leave the shrinking bracket.
template <class G>
float solve(G&& g, float lo, float hi, float tolerance) {
    float x = std::clamp(0.0f, lo, hi);
    for (int it = 0; it < 20; ++it) {
        float slope;
        float gx = g(x, slope);
        if (std::fabs(gx) <= tolerance) return x;
        (gx > 0.0f ? hi : lo) = x;
        if (hi - lo <= tolerance) return x;
        float next = slope > 0.0f ? x - gx / slope : 0.5f * (lo + hi);
        x = next > lo && next < hi ? next : 0.5f * (lo + hi);
    }
    return x;
}

/// The wheel's spin after a tyre impulse `x`: the brake holds the wheel at zero if it can (up to its
/// capacity for the step) and otherwise takes its capacity off, never turning the wheel back.
/// `momentum` is the wheel's angular momentum without the brake's share.
struct Spin {
    float omega, held, slope;  // slope: change of omega per unit of x
};
inline Spin spinAfter(const Contact& c, float momentum, float x) {
    float free = momentum - x * c.radius;
    if (free > c.brake) return {(free - c.brake) * c.invInertia, -c.brake, -c.radius * c.invInertia};
    if (free < -c.brake) return {(free + c.brake) * c.invInertia, c.brake, -c.radius * c.invInertia};
    return {0.0f, -free, 0.0f};
}

/// The tyre impulse that leaves no slip (the rolling wheel and the ground move together), spin and brake
/// included: the slip falls as the impulse grows, in three straight pieces.
inline float holdingImpulse(const Contact& c, float momentum, float vx) {
    float spinning = c.radius * c.radius / c.inertia + c.kf;
    float x = ((momentum - c.brake) * c.radius / c.inertia - vx) / spinning;
    if (momentum - x * c.radius > c.brake) return x;
    x = ((momentum + c.brake) * c.radius / c.inertia - vx) / spinning;
    if (momentum - x * c.radius < -c.brake) return x;
    return -vx / c.kf;
}

/// The contact's velocity along one of its directions, relative to the ground: (v + w × r − ground)·d
/// written as v·d + w·(r × d) − ground·d, with r × d and ground·d worked out once per step.
inline float along(Vector3 v, Vector3 w, Vector3 d, Vector3 rxd, float ground) {
    return Vector3::Dot(v, d) + Vector3::Dot(w, rxd) - ground;
}

float sanitize(float v, bool& bad) {
    if (std::isfinite(v)) return v;
    bad = true;
    return 0.0f;
}

}  // namespace

/// One step of one body's wheels: the body's velocity copy the phases work on, and the step's contacts.
/// The phases run in order, each over every wheel: cast and load (each wheel's ray, its contact set up and
/// warm-started from last step's impulses), the springs at this step's compressions, the tyre passes until
/// the impulses settle, and the read-back into the wheels and the ground bodies.
struct WheelSolver::Phases {
    Phases(const Body& body, float dt, std::vector<Contact>& contacts)
        : body(body), frame(body.rotation, body.invInertiaLocal), h(dt), up(frame.up),
          v0(body.velocity + body.pendingVelocity), w0(body.angularVelocity + body.pendingAngularVelocity), v(v0),
          w(w0), gAlongDown(std::max(0.0f, -Vector3::Dot(body.gravity, up))), contacts(contacts) {
        contacts.clear();
    }

    const Body& body;
    const BodyFrame frame;
    const float h;
    const Vector3 up;
    const Vector3 v0, w0;
    Vector3 v, w;  // the body's velocity as the impulses so far leave it
    const float gAlongDown;
    std::vector<Contact>& contacts;

    void applyAt(Vector3 dir, Vector3 angular, float impulse) {
        v += dir * (impulse * body.invMass);
        w += angular * impulse;
    }

    /// The wheel's spin and its angle for the pose, once the step has settled the spin.
    void setSpin(WheelCollider& wc, float omega) const {
        wc.omega_ = omega;
        wc.spinAngle_ = Mathf::Repeat(wc.spinAngle_ + omega * h * Mathf::Rad2Deg, 360.0f);
    }

    void castAndLoad(WheelCollider& wc, const Mount& mountAt, const Cast& cast);
    Contact& makeContact(WheelCollider& wc, const Mount& mountAt, const Ground& g, float omega, float radius,
                         float travel, float inertia, float brake);
    void warmStart(Contact& c);
    void springs();
    void tyrePasses();
    float tyrePass(Contact& c);
    void readBack(std::vector<Push>& pushes);
};

// Cast and load: the wheel's inputs, its ray, and either its spin in the air or its contact.
void WheelSolver::Phases::castAndLoad(WheelCollider& wc, const Mount& mountAt, const Cast& cast) {
    bool bad = false;
    float motor = sanitize(wc.motorTorque, bad);
    float brake = std::max(0.0f, sanitize(wc.brakeTorque, bad));
    float steer = sanitize(wc.steerAngle, bad);
    if (bad && !wc.badInputLogged_)
        Debug::LogError("WheelCollider on '" + wc.gameObject().name +
                        "': motor torque, brake torque or steer angle is not finite; it counts as 0");
    wc.badInputLogged_ = bad;
    wc.lastBrake_ = brake;
    if (steer != wc.lastSteer_) {
        wc.steerSin_ = std::sin(steer * Mathf::Deg2Rad);
        wc.steerCos_ = std::cos(steer * Mathf::Deg2Rad);
        wc.lastSteer_ = steer;
    }

    float radius = std::max(0.01f, std::isfinite(wc.radius) ? wc.radius : 0.5f);
    float travel = std::max(0.0f, std::isfinite(wc.suspensionDistance) ? wc.suspensionDistance : 0.0f);
    float inertia = std::max(1e-3f, 0.5f * std::max(0.0f, wc.mass) * radius * radius);
    // Motor and spin damping first (the damping implicit, so it can never reverse the spin).
    float omega = (wc.omega_ + motor * h / inertia) / (1.0f + std::max(0.0f, wc.wheelDampingRate) * h / inertia);

    Vector3 mount = body.com + frame.turn(mountAt.position);
    Ground g = cast(mount + up * radius, mount - up * (travel + radius));
    if (!g.hit) {
        // In the air only the brake acts on the spin: it takes its capacity off, down to zero.
        wc.grounded_ = false;
        wc.compression_ = 0.0f;
        float left = std::max(0.0f, std::fabs(inertia * omega) - brake * h);
        setSpin(wc, std::copysign(left / inertia, omega));
        wc.hit_ = WheelHit{};
        wc.warm_ = {};
        return;
    }
    warmStart(makeContact(wc, mountAt, g, omega, radius, travel, inertia, brake));
}

// The contact's directions, lever arms, effective masses and implicit spring, from the body as the step began.
Contact& WheelSolver::Phases::makeContact(WheelCollider& wc, const Mount& mountAt, const Ground& g, float omega,
                                          float radius, float travel, float inertia, float brake) {
    Contact& c = contacts.emplace_back();
    c.wheel = &wc;
    c.collider = g.collider;
    c.point = g.point;
    c.n = g.normal;
    // The wheel's own forward, turned by the steer angle about the body's up axis.
    const float sn = wc.steerSin_, cs = wc.steerCos_;
    const Vector3 mf = mountAt.forward;
    Vector3 fw = frame.turn({mf.x * cs + mf.z * sn, mf.y, mf.z * cs - mf.x * sn});
    Vector3 f = fw - c.n * Vector3::Dot(c.n, fw);
    if (f.sqrMagnitude() < 1e-8f) {
        // Forward stands along the normal: take the ground's forward from the axle instead.
        const Vector3 mr = mountAt.right;
        f = Vector3::Cross(frame.turn({mr.x * cs + mr.z * sn, mr.y, mr.z * cs - mr.x * sn}), c.n);
    }
    c.f = f.normalized();
    c.s = Vector3::Cross(c.n, c.f);
    // Lever arms of the suspension and tyre forces from the centre of mass.
    const Vector3 rn = c.point - body.com;
    const Vector3 rt = rn + up * wc.forceAppPointDistance;
    c.cn = Vector3::Cross(rn, c.n);
    c.cf = Vector3::Cross(rt, c.f);
    c.cs = Vector3::Cross(rt, c.s);
    c.an = frame.invInertia(c.cn);
    c.af = frame.invInertia(c.cf);
    c.as = frame.invInertia(c.cs);
    c.kn = body.invMass + Vector3::Dot(c.cn, c.an);
    c.kf = body.invMass + Vector3::Dot(c.cf, c.af);
    c.ks = body.invMass + Vector3::Dot(c.cs, c.as);
    c.gn = Vector3::Dot(g.velocity, c.n);
    c.gf = Vector3::Dot(g.velocity, c.f);
    c.gs = Vector3::Dot(g.velocity, c.s);
    c.omega = omega;
    c.groundBody = g.body;
    c.radius = radius;
    c.inertia = inertia;
    c.invInertia = 1.0f / inertia;
    c.invKn = 1.0f / c.kn;
    c.invKs = 1.0f / c.ks;
    c.brake = brake * h;
    c.fwdPeak = wc.forwardFriction.peak();
    c.latPeak = wc.sidewaysFriction.peak();
    c.fwdKnots = wc.forwardFriction.knots();
    c.latKnots = wc.sidewaysFriction.knots();

    float below = g.distance - radius;  // hit distance below the mount point
    float extension = std::clamp(below - radius, 0.0f, travel);
    c.compression = travel - extension;
    c.penetration = std::max(0.0f, radius - below);
    // Implicit spring-damper: λ = h(k·C + preload)·(n·u) − h(h·k + c)·(normal velocity after the impulse).
    float k = std::max(0.0f, wc.suspensionSpring.spring), damper = std::max(0.0f, wc.suspensionSpring.damper);
    float target = Mathf::Clamp01(wc.suspensionSpring.targetPosition) * travel;
    float nu = std::max(0.0f, Vector3::Dot(c.n, up));
    c.springBias = h * (k * (c.compression - target) + wc.sprungMass_ * gAlongDown) * nu;
    c.springSoft = h * (h * k + damper);
    c.springScale = 1.0f / (1.0f + c.springSoft * c.kn);

    float vx = along(v0, w0, c.f, c.cf, c.gf), vy = along(v0, w0, c.s, c.cs, c.gs);
    c.stiction = vx * vx + vy * vy < kStictionSpeed * kStictionSpeed;
    wc.compression_ = c.compression;
    wc.grounded_ = true;
    return c;
}

// Start from last step's forces (a car cruising or parked needs nearly the same ones again), so the passes
// only correct them. The contact's velocities come from the body as the step began.
void WheelSolver::Phases::warmStart(Contact& c) {
    Vector3 warm = c.wheel->warm_ * h;
    c.normal = std::max(0.0f, warm.x);
    applyAt(c.n, c.an, c.normal);
    float pMax = c.normal * c.fwdPeak, qMax = c.normal * c.latPeak;
    float warmAlong = std::clamp(warm.y, -pMax, pMax);
    Spin spin = spinAfter(c, c.inertia * c.omega, warmAlong);
    c.omega = spin.omega;
    c.brakeHeld = spin.held;
    c.along = warmAlong;
    applyAt(c.f, c.af, warmAlong);
    c.side = std::clamp(warm.z, -qMax, qMax);
    applyAt(c.s, c.as, c.side);
}

// The springs first, all together, at this step's compressions: the last step's normal forces are the
// furthest off (the suspension moves every step), and the tyre passes then start from loads close to theirs.
void WheelSolver::Phases::springs() {
    for (Contact& c : contacts) {
        float vn = along(v, w, c.n, c.cn, c.gn);
        float normal = std::max(0.0f, c.normal + (c.springBias - c.springSoft * vn - c.normal) * c.springScale);
        applyAt(c.n, c.an, normal - c.normal);
        c.normal = normal;
    }
}

// A few sequential-impulse passes over every contact, until no wheel changes its impulses by more than half
// a percent.
void WheelSolver::Phases::tyrePasses() {
    for (int pass = 0; pass < kPasses; ++pass) {
        bool settled = true;
        for (Contact& c : contacts) {
            const float before = std::fabs(c.normal) + std::fabs(c.along) + std::fabs(c.side);
            float moved = tyrePass(c);
            settled = settled && moved <= 5e-3f * std::max(before, 1e-6f);
        }
        if (settled) break;
    }
}

// One contact's pass: suspension and bump stop, then along the tyre, then across it. Gives how much the
// contact's impulses moved.
float WheelSolver::Phases::tyrePass(Contact& c) {
    const float loadBefore = c.normal + c.bump;

    // Suspension (implicit spring) and bump stop, along the ground normal.
    float vn = along(v, w, c.n, c.cn, c.gn);
    float dn = (c.springBias - c.springSoft * vn - c.normal) * c.springScale;
    float normal = std::max(0.0f, c.normal + dn);
    applyAt(c.n, c.an, normal - c.normal);
    c.normal = normal;
    if (c.penetration > 0.0f) {
        vn = along(v, w, c.n, c.cn, c.gn);
        float bump = std::max(0.0f, c.bump + (kBumpStopRate * c.penetration / h - vn) * c.invKn);
        applyAt(c.n, c.an, bump - c.bump);
        c.bump = bump;
    }
    float load = c.normal + c.bump;  // normal impulse of the step
    const WheelFrictionCurve& fwd = c.wheel->forwardFriction;
    const WheelFrictionCurve& lat = c.wheel->sidewaysFriction;
    float pMax = load * c.fwdPeak, qMax = load * c.latPeak;

    // Along the tyre: the impulse whose slip gives it back through the curve (or no slip at all, while
    // holding), with the spin, motor and brake in the same equation.
    float vx = along(v, w, c.f, c.cf, c.gf);
    float d = std::max(std::fabs(vx), kSlipFloor);
    float momentum = c.inertia * c.omega - c.brakeHeld;
    float lo = -pMax - c.along, hi = pMax - c.along;
    float dp;
    if (c.stiction) {
        dp = std::clamp(holdingImpulse(c, momentum, vx), lo, hi);
    } else {
        dp = solve(
            [&](float x, float& slope) {
                Spin sp = spinAfter(c, momentum, x);
                float u = sp.omega * c.radius - (vx + c.kf * x);
                float fs;
                float grip = load * fwd.Evaluate(std::fabs(u) / d, fs, c.fwdKnots);
                slope = 1.0f - load * fs * (sp.slope * c.radius - c.kf) / d;
                return c.along + x - (u >= 0.0f ? grip : -grip);
            },
            lo, hi, 1e-3f * std::max(pMax, 1e-6f));
    }
    Spin spin = spinAfter(c, momentum, dp);
    c.omega = spin.omega;
    c.brakeHeld = spin.held;
    c.along += dp;
    applyAt(c.f, c.af, dp);

    // Across the tyre, within what the grip along it leaves (a sliding or spinning tyre loses side grip).
    float vy = along(v, w, c.s, c.cs, c.gs);
    float used = pMax > 0.0f ? std::min(1.0f, std::fabs(c.along) / pMax) : 1.0f;
    float qCap = qMax * std::sqrt(std::max(0.0f, 1.0f - used * used));
    float dq;
    if (c.stiction) {
        dq = -vy * c.invKs;
    } else {
        dq = solve(
            [&](float x, float& slope) {
                float y = (vy + c.ks * x) / d;
                float a = slipAtan(y);
                float fs;
                float grip = load * lat.Evaluate(std::fabs(a), fs, c.latKnots);
                slope = 1.0f + load * fs * c.ks / (d * (1.0f + y * y));
                return c.side + x + (a >= 0.0f ? grip : -grip);
            },
            -qMax - c.side, qMax - c.side, 1e-3f * std::max(qMax, 1e-6f));
    }
    dq = std::clamp(c.side + dq, -qCap, qCap) - c.side;
    c.side += dq;
    applyAt(c.s, c.as, dq);
    return std::fabs(load - loadBefore) + std::fabs(dp) + std::fabs(dq);
}

// Read-back: each wheel's spin, hit and next step's warm start; the reactions on dynamic ground bodies.
void WheelSolver::Phases::readBack(std::vector<Push>& pushes) {
    for (const Contact& c : contacts) {
        WheelCollider& wc = *c.wheel;
        float omega = c.omega;
        setSpin(wc, omega);
        float vx = along(v, w, c.f, c.cf, c.gf), vy = along(v, w, c.s, c.cs, c.gs);
        float d = std::max(std::fabs(vx), kSlipFloor);
        WheelHit& hit = wc.hit_;
        hit.point = c.point;
        hit.normal = c.n;
        hit.forwardDir = c.f;
        hit.sidewaysDir = c.s;
        hit.force = (c.normal + c.bump) / h;
        hit.forwardSlip = -(omega * c.radius - vx) / d;
        hit.sidewaysSlip = slipAtan(vy / d);
        hit.collider = c.collider;
        wc.warm_ = Vector3(c.normal, c.along, c.side) / h;
        if (c.groundBody >= 0)
            pushes.push_back({c.groundBody, -(c.n * (c.normal + c.bump) + c.f * c.along + c.s * c.side), c.point});
    }
}

void WheelSolver::step(const Body& body, std::span<WheelCollider* const> wheels, std::span<const Mount> mounts,
                       float dt, Cast cast, Vector3& dv, Vector3& dw, std::vector<Push>& pushes) {
    thread_local std::vector<Contact> contacts;
    Phases step(body, dt, contacts);
    for (std::size_t i = 0; i < wheels.size(); ++i) step.castAndLoad(*wheels[i], mounts[i], cast);
    step.springs();
    step.tyrePasses();
    step.readBack(pushes);
    dv += step.v - step.v0;
    dw += step.w - step.w0;
}

void WheelSolver::shareMass(float mass, std::span<WheelCollider* const> wheels, std::span<const Mount> mounts) {
    // Least-squares shares: the smallest set of shares that sums to the mass and has no moment about the
    // centre of mass in the body's ground plane (x across, z along). Rows that do not vary are dropped (a bike's
    // wheels all sit at x = 0).
    std::size_t n = wheels.size();
    if (n == 0) return;
    std::vector<std::array<double, 3>> rows(n);
    double meanX = 0, meanZ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        rows[i] = {1.0, mounts[i].position.x, mounts[i].position.z};
        meanX += mounts[i].position.x / n;
        meanZ += mounts[i].position.z / n;
    }
    double varX = 0, varZ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        varX += (rows[i][1] - meanX) * (rows[i][1] - meanX);
        varZ += (rows[i][2] - meanZ) * (rows[i][2] - meanZ);
    }
    std::vector<int> use{0};
    if (varX > 1e-6) use.push_back(1);
    if (varZ > 1e-6) use.push_back(2);
    std::size_t m = use.size();
    // Normal equations (A Aᵀ) y = b, b = (mass, 0, 0); shares = Aᵀ y.
    double a[3][4] = {};
    for (std::size_t r = 0; r < m; ++r) {
        for (std::size_t q = 0; q < m; ++q)
            for (std::size_t i = 0; i < n; ++i) a[r][q] += rows[i][use[r]] * rows[i][use[q]];
        a[r][3] = r == 0 ? mass : 0.0;
    }
    bool ok = true;
    for (std::size_t col = 0; col < m && ok; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < m; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-9) ok = false;
        else {
            for (int q = 0; q < 4; ++q) std::swap(a[col][q], a[pivot][q]);
            for (std::size_t r = 0; r < m; ++r) {
                if (r == col) continue;
                double f = a[r][col] / a[col][col];
                for (int q = 0; q < 4; ++q) a[r][q] -= f * a[col][q];
            }
        }
    }
    std::vector<double> share(n, mass / static_cast<double>(n));
    if (ok) {
        double total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double s = 0;
            for (std::size_t r = 0; r < m; ++r) s += rows[i][use[r]] * a[r][3] / a[r][r];
            share[i] = std::max(0.0, s);
            total += share[i];
        }
        if (total > 0)
            for (double& s : share) s *= mass / total;
    }
    for (std::size_t i = 0; i < n; ++i) wheels[i]->sprungMass_ = static_cast<float>(share[i]);
}

}  // namespace eng

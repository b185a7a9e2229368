/*
 * Builds rotations from angles, axes and directions, blends between them and reads Euler angles
 * back. Builders given a direction too short to normalise fall back to identity. The blends first
 * bring both ends to the same sign, since a quaternion and its negative are one rotation, and
 * renormalise the result. The Euler readers share one gimbal-lock test and the same heading and
 * roll helpers, so the single-angle readers agree with the full one.
 */
#include "platform/math/Quaternion.hpp"

#include <cmath>

#include "platform/math/Mathf.hpp"

namespace eng {

namespace {

// A turn about an axis of length one. No angle at all is common (Euler angles with one or two axes
// left alone) and needs no sine: sin(+-0) is +-0 and cos(+-0) is 1, exactly.
Quaternion turnAbout(float degrees, Vector3 unit) {
    // A quaternion holds half the angle: 90 degrees gives h = pi/4, so s and w are both about
    // 0.7071.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    if (h == 0.0f) return {unit.x * h, unit.y * h, unit.z * h, 1.0f};
    float s = std::sin(h);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(h)};
}

}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // The world axes are unit vectors already; normalising them would give them back unchanged.
    return turnAbout(ey, Vector3::up()) * turnAbout(ex, Vector3::right()) * turnAbout(ez, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // normalized() returns exact zero for a too short axis, so comparing with 0 is enough.
    if (n.sqrMagnitude() == 0.0f) return identity();
    return turnAbout(degrees, n);
}

namespace {
// Quaternion of the rotation whose matrix has the given columns (an orthonormal basis).
Quaternion fromBasis(Vector3 c0, Vector3 c1, Vector3 c2) {
    float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times the largest component, which keeps the divisor well away
    // from zero. A half turn about Y has diagonal -1, 1, -1 and trace -1, so the third branch gets
    // s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // 1e-10 is the square of the length at which normalized() gives up, so r can be normalised
    // below. A zero `up` lands here too.
    if (r.sqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: any right-angle partner will do, keep it stable.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u already has length one.
    Vector3 u = Vector3::Cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors have no unique turning axis and their cross product vanishes, so take one
    // perpendicular to a; the second try covers a lying along X.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // (sin, 1 + cos) of the full angle is parallel to (sin, cos) of the half angle, so normalising
    // replaces the trigonometry. From +X to +Y this is (0, 0, 1, 1), a quarter turn about Z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) tiny and the division below unstable; the linear
    // blend is practically the same there.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as equal, which keeps the result in 0..180.
    float d = std::fabs(Dot(a, b));
    return d > 0.999999f ? 0.0f : std::acos(std::fmin(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on `to`.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::fmin(1.0f, maxDegrees / angle));
}

namespace {

// Radians to degrees in 0..360.
float wrapDegrees(float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 rounds to 360 itself, which has to read as 0.
    return d >= 360.0f ? 0.0f : d;
}

// Rows of the rotation matrix for the Y·X·Z order; m12 tells the gimbal lock.
float rowM12(const Quaternion& q) { return 2 * (q.y * q.z - q.w * q.x); }
// m12 is minus the sine of the X angle, so this holds within about 0.8 degrees of straight up or
// down. The negated comparison also counts NaN as locked.
bool gimbalLocked(float m12) { return !(std::fabs(m12) < 0.9999f); }

float headingRad(const Quaternion& q, bool locked) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    if (!locked) return std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    // Gimbal lock: fold the roll into the heading.
    return std::atan2(-(2 * (x * z - w * y)), 1 - 2 * (y * y + z * z));
}

float rollRad(const Quaternion& q, bool locked) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return locked ? 0.0f : std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
}

}  // namespace

Vector3 Quaternion::eulerAngles() const {
    float m12 = rowM12(*this);
    bool locked = gimbalLocked(m12);
    float ex = locked ? (m12 < 0 ? Mathf::PI / 2 : -Mathf::PI / 2) : std::asin(-m12);
    return {wrapDegrees(ex), wrapDegrees(headingRad(*this, locked)), wrapDegrees(rollRad(*this, locked))};
}

float Quaternion::eulerY() const { return wrapDegrees(headingRad(*this, gimbalLocked(rowM12(*this)))); }

float Quaternion::eulerZ() const { return wrapDegrees(rollRad(*this, gimbalLocked(rowM12(*this)))); }

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

bool Quaternion::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

}  // namespace eng

/*
 * The vector operations that need a clamp, a root or a guard against very short input. Where a
 * direction or normal has almost no length they return a defined value instead of dividing by it.
 */
#include "platform/math/Vector3.hpp"

#include "platform/math/Mathf.hpp"

namespace eng {

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would give NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float sq = n.sqrMagnitude();
    // Dividing by the squared length lets n have any length, not just one.
    return sq < 1e-15f ? zero() : n * (Dot(v, n) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    return sq > maxLength * maxLength ? v.normalized() * maxLength : v;
}

}  // namespace eng

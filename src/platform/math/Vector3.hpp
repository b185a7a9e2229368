/*
 * Small float vectors passed and returned by value, with the simple arithmetic inline and the
 * guarded operations declared here but defined out of line. Apart from the compound assignments
 * and the writable index, operations leave their operands alone and return a new vector. Lengths,
 * distances and unit vectors build on magnitude(), while sqrMagnitude() serves comparisons that
 * can do without the root.
 */
#pragma once
/// Three-component vector: positions, directions, velocities. Y up, Z forward, X right.
#include <cmath>

namespace eng {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison by component, with no tolerance: 0 equals -0, and a vector holding NaN does
    // not equal itself.
    constexpr bool operator==(const Vector3&) const = default;
    // 0 is x and 1 is y; every other index reaches z, so callers must keep i in 0..2.
    constexpr float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector of the same direction; zero for a vector too short to have one.
    Vector3 normalized() const {
        float m = magnitude();
        // The result is either about unit length or exactly zero, which lets callers test for
        // failure with a plain comparison. A NaN length fails the test and gives zero as well.
        return m > 1e-5f ? *this / m : zero();
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: Cross(up, forward) is right, and swapping the two gives left. Parallel
    // vectors give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Linear interpolation, factor clamped to 0..1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // A factor outside 0..1 extrapolates: from 0 to 10 at 1.5 gives 15.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    /// Moves `current` towards `target` by at most `maxDelta`, never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    /// Unsigned angle in degrees between two directions (0..180).
    static float Angle(Vector3 from, Vector3 to);
    /// Angle from `from` to `to` in degrees, signed by the turn about `axis`.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // The part of `v` along `onNormal`, which need not be a unit vector; zero when the normal is
    // almost zero.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // What remains of `v` after removing its part along the normal, so an almost zero normal
    // leaves `v` unchanged.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    // Works on each component separately, so the result may be neither input: (1, 5, 0) and (3, 2,
    // 0) give (1, 2, 0).
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// The two-component counterpart, with no conversion to or from Vector3 and no normalising helper.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
};

}  // namespace eng

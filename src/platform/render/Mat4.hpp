#pragma once
/// Column-major 4×4 matrices for the renderer (the layout OpenGL reads), and the view-volume test.
#include <array>
#include <cmath>

#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)]; }
    const float* data() const { return m.data(); }

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * b.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    Vector3 point(Vector3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }

    /// Position, rotation and scale of an object, as its transform places it.
    static Mat4 trs(Vector3 t, Quaternion q, Vector3 s) {
        Vector3 x = q * Vector3{s.x, 0, 0}, y = q * Vector3{0, s.y, 0}, z = q * Vector3{0, 0, s.z};
        Mat4 r;
        r.at(0, 0) = x.x; r.at(1, 0) = x.y; r.at(2, 0) = x.z;
        r.at(0, 1) = y.x; r.at(1, 1) = y.y; r.at(2, 1) = y.z;
        r.at(0, 2) = z.x; r.at(1, 2) = z.y; r.at(2, 2) = z.z;
        r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
        return r;
    }
    /// World to eye: the eye looks along +Z with +Y up and +X right (the engine's own axes); depth grows
    /// away from the eye.
    static Mat4 view(Vector3 eye, Quaternion q) {
        Vector3 r = q * Vector3::right(), u = q * Vector3::up(), f = q * Vector3::forward();
        Mat4 v;
        v.at(0, 0) = r.x; v.at(0, 1) = r.y; v.at(0, 2) = r.z; v.at(0, 3) = -Vector3::Dot(r, eye);
        v.at(1, 0) = u.x; v.at(1, 1) = u.y; v.at(1, 2) = u.z; v.at(1, 3) = -Vector3::Dot(u, eye);
        v.at(2, 0) = f.x; v.at(2, 1) = f.y; v.at(2, 2) = f.z; v.at(2, 3) = -Vector3::Dot(f, eye);
        return v;
    }
    /// Perspective for an eye looking along +Z, to OpenGL's clip space (depth −1..1).
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
        Mat4 p;
        p.m.fill(0);
        p.at(0, 0) = f / aspect;
        p.at(1, 1) = f;
        p.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
        p.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
        p.at(3, 2) = 1.0f;
        return p;
    }
    /// Box projection for an eye looking along +Z (the sun's shadow view).
    static Mat4 orthographic(float halfW, float halfH, float nearZ, float farZ) {
        Mat4 p;
        p.at(0, 0) = 1.0f / halfW;
        p.at(1, 1) = 1.0f / halfH;
        p.at(2, 2) = 2.0f / (farZ - nearZ);
        p.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return p;
    }
};

/// The six planes of a view volume, taken from a view-projection matrix; a box outside any plane is culled.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};

    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int sign = -1; sign <= 1; sign += 2) {
                auto& p = planes[static_cast<std::size_t>(i) * 2 + static_cast<std::size_t>((sign + 1) / 2)];
                for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = vp.at(3, c) + sign * vp.at(i, c);
            }
    }
    /// Whether a world box (min, max corners) may be seen.
    bool visible(Vector3 lo, Vector3 hi) const {
        for (const auto& p : planes) {
            Vector3 far{p[0] >= 0 ? hi.x : lo.x, p[1] >= 0 ? hi.y : lo.y, p[2] >= 0 ? hi.z : lo.z};
            if (p[0] * far.x + p[1] * far.y + p[2] * far.z + p[3] < 0) return false;
        }
        return true;
    }
};

}  // namespace eng

#pragma once
/// A 4×4 transform, column-major as glTF files and OpenGL keep it (element [column * 4 + row]).
#include <array>

#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4 identity() { return {}; }
    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);

    constexpr float& at(int row, int column) { return m[column * 4 + row]; }
    constexpr float at(int row, int column) const { return m[column * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Direction only (no translation).
    Vector3 MultiplyVector(Vector3 v) const;
    bool operator==(const Matrix4&) const = default;
};

}  // namespace eng

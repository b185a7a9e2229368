/*
 * Builds, multiplies and applies column-major 4×4 transforms. A product `a * b` applies `b` first,
 * so a parent's matrix stands to the left of its child's.
 */
#include "platform/render/Matrix4.hpp"

namespace eng {

Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    const Vector3 x = q * Vector3{1, 0, 0};
    const Vector3 y = q * Vector3{0, 1, 0};
    const Vector3 z = q * Vector3{0, 0, 1};
    Matrix4 r;
    // Each turned axis times its scale makes a column, and the translation is the last one: scale
    // 2, no turn and t = (5, 0, 0) take (1, 0, 0) to (7, 0, 0).
    r.m = {x.x * s.x, x.y * s.x, x.z * s.x, 0, y.x * s.y, y.y * s.y, y.z * s.y, 0,
           z.x * s.z, z.y * s.z, z.z * s.z, 0, t.x,       t.y,       t.z,       1};
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, c);
            r.at(row, c) = sum;
        }
    return r;
}

// Takes w as 1 and ignores the bottom row, so there is no perspective divide.
Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

}  // namespace eng

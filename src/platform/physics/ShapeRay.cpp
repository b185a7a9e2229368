// Exact ray tests for the primitive shapes, so a ray meets what a collider's size says.
//
// The ray is carried into the shape's frame (poses are rigid, so the fraction along it is unchanged) and met
// there in double precision: a query ray may be a kilometre long while what it meets is a few metres away.
//  - Box: the slab test against the box of the collider's full size. Bullet keeps a collision margin inside
//    its boxes and rounds their edges by it; a ray meets the sharp box, edges and corners included. The normal
//    is the face whose slab the ray entered last (the lower axis on an exact edge).
//  - Sphere: the nearer root of |a + t d|² = r².
//  - Capsule: the union of the side of its cylinder and its two end spheres; from outside, the first entry
//    into the union is the first entry into any of them.
// A ray that starts inside the shape meets nothing, one that starts on its surface and goes in meets it at 0,
// and one that touches it at a single point (a tangent, a ray along a face) meets it there.
#include "platform/physics/ShapeRay.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

struct V {
    double x[3];
    double operator[](int i) const { return x[i]; }
};

V local(const btVector3& v) { return {{v.x(), v.y(), v.z()}}; }
double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

constexpr double kNone = std::numeric_limits<double>::infinity();

/// Where the ray a + t d (t in 0..1) enters the box of half sizes h, with the entry face's axis and side.
double enterBox(const V& a, const V& d, const btVector3& h, int& axis, double& side) {
    double tNear = -kNone, tFar = kNone;
    axis = 0;
    side = 1.0;
    for (int k = 0; k < 3; ++k) {
        const double hk = h[k];
        if (d[k] == 0.0) {
            if (a[k] < -hk || a[k] > hk) return kNone;
            continue;
        }
        double t0 = (-hk - a[k]) / d[k], t1 = (hk - a[k]) / d[k];
        double s = -1.0;  // entering through the face at -h when going up the axis
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0;
        }
        if (t0 > tNear) {
            tNear = t0;
            axis = k;
            side = s;
        }
        tFar = std::min(tFar, t1);
    }
    // Behind, past, missed, or starting inside (entered before 0 and not yet left).
    if (tNear > tFar || tNear > 1.0 || tNear < 0.0) return kNone;
    return tNear;
}

/// Where the ray enters the sphere of radius r about c, from a point outside it.
double enterSphere(const V& a, const V& d, const V& c, double r) {
    V p{{a[0] - c[0], a[1] - c[1], a[2] - c[2]}};
    double A = dot(d, d), B = dot(p, d), C = dot(p, p) - r * r;
    double disc = B * B - A * C;
    if (disc < 0.0 || B > 0.0) return kNone;  // missed, or going away
    double t = (-B - std::sqrt(disc)) / A;
    return t >= 0.0 && t <= 1.0 ? t : kNone;
}

bool insideSphere(const V& a, const V& c, double r) {
    V p{{a[0] - c[0], a[1] - c[1], a[2] - c[2]}};
    return dot(p, p) < r * r;
}

}  // namespace

bool ShapeRay::answers(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE: return true;
        default: return false;
    }
}

ShapeRay::Answer ShapeRay::cast(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                                const btVector3& to, float& fraction, btVector3& normal) {
    if (!answers(shape)) return Answer::NotMine;
    const btTransform inv = pose.inverse();
    const V a = local(inv(from));
    const V b = local(inv(to));
    const V d{{b[0] - a[0], b[1] - a[1], b[2] - a[2]}};
    if (dot(d, d) == 0.0) return Answer::Miss;

    double t = kNone;
    btVector3 n(0, 0, 0);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            int axis;
            double side;
            t = enterBox(a, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), axis, side);
            n[axis] = static_cast<btScalar>(side);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const double r = static_cast<const btSphereShape&>(shape).getRadius();
            const V c{{0, 0, 0}};
            if (insideSphere(a, c, r)) return Answer::Miss;
            t = enterSphere(a, d, c, r);
            if (t != kNone)
                n = btVector3(static_cast<btScalar>((a[0] + t * d[0]) / r), static_cast<btScalar>((a[1] + t * d[1]) / r),
                              static_cast<btScalar>((a[2] + t * d[2]) / r));
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            const int up = cap.getUpAxis(), i = (up + 1) % 3, j = (up + 2) % 3;
            const double r = cap.getRadius(), hh = cap.getHalfHeight();
            V top{{0, 0, 0}}, bottom{{0, 0, 0}}, nearest{{0, 0, 0}};
            top.x[up] = hh;
            bottom.x[up] = -hh;
            nearest.x[up] = std::clamp(a[up], -hh, hh);
            if (insideSphere(a, nearest, r)) return Answer::Miss;
            // The side: the cylinder about the axis, where the entry lies between the end circles.
            double A = d[i] * d[i] + d[j] * d[j], B = a[i] * d[i] + a[j] * d[j], C = a[i] * a[i] + a[j] * a[j] - r * r;
            double disc = B * B - A * C;
            if (A > 0.0 && disc >= 0.0 && B <= 0.0) {
                double ts = (-B - std::sqrt(disc)) / A;
                double along = a[up] + ts * d[up];
                if (ts >= 0.0 && ts <= 1.0 && along >= -hh && along <= hh) {
                    t = ts;
                    n[i] = static_cast<btScalar>((a[i] + t * d[i]) / r);
                    n[j] = static_cast<btScalar>((a[j] + t * d[j]) / r);
                }
            }
            for (const V* c : {&top, &bottom}) {
                double tc = enterSphere(a, d, *c, r);
                if (tc < t) {
                    t = tc;
                    for (int k = 0; k < 3; ++k) n[k] = static_cast<btScalar>((a[k] + t * d[k] - (*c)[k]) / r);
                }
            }
            break;
        }
        default: return Answer::NotMine;
    }
    if (t == kNone) return Answer::Miss;
    fraction = t > 0.0 ? static_cast<float>(t) : 0.0f;  // a start on the surface gives 0, never -0
    normal = (pose.getBasis() * n).normalized();
    return Answer::Hit;
}

}  // namespace eng

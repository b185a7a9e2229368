#pragma once
/// Adds flat-shaded, vertex-coloured primitives to one model part: boxes, wedges, cylinders, cones,
/// spheres, tubes between two points. Every face gets its own vertices (the low-poly look) and faces
/// outward from its primitive's centre. Shapes are placed in part space, through an optional pose.
#include "platform/math/Quaternion.hpp"
#include "platform/render/ModelPart.hpp"

class ShapeBuilder {
public:
    explicit ShapeBuilder(eng::ModelPart& part) : part_(part) {}

    void box(eng::Vector3 centre, eng::Vector3 size, eng::Color c, eng::Quaternion r = eng::Quaternion::identity());
    /// A box whose top slopes from full height at the back (−Z) down to `frontHeight` at the front (+Z).
    void wedge(eng::Vector3 centre, eng::Vector3 size, float frontHeight, eng::Color c,
               eng::Quaternion r = eng::Quaternion::identity());
    /// A closed frustum along `axis` from `base`, radius r0 at the base and r1 at the far end (0: a cone).
    void frustum(eng::Vector3 base, eng::Vector3 axis, float r0, float r1, float length, int segments, eng::Color c,
                 float startAngle = 0.0f);
    void cylinder(eng::Vector3 centre, eng::Vector3 axis, float radius, float length, int segments, eng::Color c) {
        frustum(centre - axis * (length * 0.5f), axis, radius, radius, length, segments, c);
    }
    /// A round bar from `a` to `b`.
    void tube(eng::Vector3 a, eng::Vector3 b, float radius, eng::Color c, int segments = 6);
    /// An ellipsoid with radii `r`, `rings` bands from pole to pole.
    void sphere(eng::Vector3 centre, eng::Vector3 r, int rings, int segments, eng::Color c);
    /// A hollow ring about `axis` (a tyre, a rim): outer and inner faces and the two sides.
    void ring(eng::Vector3 centre, eng::Vector3 axis, float outer, float inner, float width, int segments, eng::Color c);
    /// A flat-topped hexagonal rock-ish lump: an ellipsoid whose points are pushed in and out by `seed`.
    void lump(eng::Vector3 centre, eng::Vector3 r, int seed, eng::Color c);

    /// One triangle facing away from `inside`.
    void triangle(eng::Vector3 a, eng::Vector3 b, eng::Vector3 c, eng::Color colour, eng::Vector3 inside);
    void quad(eng::Vector3 a, eng::Vector3 b, eng::Vector3 c, eng::Vector3 d, eng::Color colour, eng::Vector3 inside);

private:
    eng::ModelPart& part_;
};

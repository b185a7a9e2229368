// Winding: engine space is left-handed, so a face looks outward when (c − a) × (b − a) points out of its
// shape; the model writer mirrors X, which makes the file's triangles counter-clockwise, as glTF wants.
#include "ShapeBuilder.hpp"

#include <cmath>
#include <vector>

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

namespace {
constexpr float kTau = 6.28318530718f;

// Two unit vectors square to `axis` and to each other.
void basis(Vector3 axis, Vector3& u, Vector3& v) {
    // The helper must not be parallel to the axis, or the cross product would be zero and could
    // not be normalised. An upright axis (0, 1, 0) therefore takes X as its helper. The 0.9
    // threshold assumes a unit axis, which frustum() and ring() ensure before they call.
    Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    u = Vector3::Cross(axis, helper).normalized();
    v = Vector3::Cross(axis, u).normalized();
}
}  // namespace

// Callers may give the corners in either order, because the winding is settled here from `inside`.
// That point must lie off the triangle's plane, on the side the face should turn away from.
void ShapeBuilder::triangle(Vector3 a, Vector3 b, Vector3 c, Color colour, Vector3 inside) {
    // The length of n is twice the triangle's area, which the degenerate test below relies on.
    Vector3 n = Vector3::Cross(c - a, b - a);
    const Vector3 centre = (a + b + c) / 3.0f;
    // Swapping b and c reverses the winding, so n has to be negated with it. For a = (0,0,0), b =
    // (1,0,0), c = (0,0,1), n is (0,1,0): an inside point below keeps the order, one above swaps
    // it.
    if (Vector3::Dot(n, centre - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    const float len = n.magnitude();
    // Leaving before anything is stored avoids a division by nearly zero and keeps the vertex
    // arrays and the indices in step. Other shapes lean on this when two of a quad's corners
    // coincide.
    if (len < 1e-9f) return;  // degenerate: nothing to see
    n = n / len;
    // Taken before the corners are added, so it is the index of the first new one. The three
    // vertices share the face normal and are not reused by neighbours, which is what keeps the
    // edges hard.
    const auto base = static_cast<std::uint32_t>(part_.positions.size());
    for (Vector3 p : {a, b, c}) {
        part_.positions.push_back(p);
        part_.normals.push_back(n);
        part_.colors.push_back(colour);
    }
    part_.indices.insert(part_.indices.end(), {base, base + 1, base + 2});
}

// The corners must go round the outline, since the split runs along a–c. Each half gets its own
// normal, so a quad that is not flat shows a crease there.
void ShapeBuilder::quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color colour, Vector3 inside) {
    triangle(a, b, c, colour, inside);
    triangle(a, c, d, colour, inside);
}

void ShapeBuilder::box(Vector3 centre, Vector3 size, Color c, Quaternion r) {
    // With the front as tall as the back the wedge's slope vanishes: for size.y = 2, frontTop is
    // -1 + 2 = 1, equal to h.y.
    wedge(centre, size, size.y, c, r);
}

void ShapeBuilder::wedge(Vector3 centre, Vector3 s, float frontHeight, Color c, Quaternion r) {
    const Vector3 h = s * 0.5f;
    const float frontTop = -h.y + frontHeight;
    auto p = [&](float x, float y, float z) { return centre + r * Vector3{x, y, z}; };
    // Corner names read left/right (−X/+X), bottom/top, back/front (−Z/+Z). The pose turns the
    // shape about its centre before moving it.
    const Vector3 lbb = p(-h.x, -h.y, -h.z), rbb = p(h.x, -h.y, -h.z), lbf = p(-h.x, -h.y, h.z), rbf = p(h.x, -h.y, h.z);
    const Vector3 ltb = p(-h.x, h.y, -h.z), rtb = p(h.x, h.y, -h.z), ltf = p(-h.x, frontTop, h.z), rtf = p(h.x, frontTop, h.z);
    // The plain centre will not do as the inside point: with frontHeight 0 it lies exactly on the
    // sloping face. For half-height 1 this picks y = -0.5, well under the slope, which is at 0.2
    // at that depth.
    const Vector3 in = centre + r * Vector3{0, (-h.y + (h.y + frontTop) * 0.5f) * 0.5f, -h.z * 0.2f};
    quad(lbb, rbb, rbf, lbf, c, in);                 // bottom
    quad(ltb, rtb, rtf, ltf, c, in);                 // top (sloped for a wedge)
    quad(lbb, rbb, rtb, ltb, c, in);                 // back
    // A front of no height is just an edge. The side quads then have two equal corners, and
    // triangle() drops the empty half.
    if (frontHeight > 1e-4f) quad(lbf, rbf, rtf, ltf, c, in);  // front
    quad(lbb, lbf, ltf, ltb, c, in);                 // left
    quad(rbb, rbf, rtf, rtb, c, in);                 // right
}

void ShapeBuilder::frustum(Vector3 base, Vector3 axis, float r0, float r1, float length, int segments, Color c,
                           float startAngle) {
    // length is measured along the normalised axis, so the axis given here may have any length.
    // cylinder() offsets its base before this step and therefore needs a unit axis.
    axis = axis.normalized();
    Vector3 u, v;
    basis(axis, u, v);
    const Vector3 top = base + axis * length;
    const Vector3 in = base + axis * (length * 0.5f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = startAngle + kTau * i / segments, a1 = startAngle + kTau * (i + 1) / segments;
        const Vector3 d0 = u * std::cos(a0) + v * std::sin(a0), d1 = u * std::cos(a1) + v * std::sin(a1);
        const Vector3 b0 = base + d0 * r0, b1 = base + d1 * r0, t0 = top + d0 * r1, t1 = top + d1 * r1;
        // At a pointed end t0 and t1 would coincide, so each side becomes one triangle to the tip;
        // the end caps are likewise left out where their radius is zero.
        if (r1 > 1e-5f) quad(b0, b1, t1, t0, c, in);
        else triangle(b0, b1, top, c, in);
        if (r0 > 1e-5f) triangle(base, b0, b1, c, in);
        if (r1 > 1e-5f) triangle(top, t0, t1, c, in);
    }
}

void ShapeBuilder::tube(Vector3 a, Vector3 b, float radius, Color c, int segments) {
    const Vector3 d = b - a;
    const float len = d.magnitude();
    // Points this close give no usable direction, so nothing is drawn.
    if (len < 1e-5f) return;
    frustum(a, d / len, radius, radius, len, segments, c);
}

// The poles lie on Y. rings must be at least 2: with 3, the latitudes are -90, -30, 30 and 90
// degrees, giving two caps of triangles and one band of quads.
void ShapeBuilder::sphere(Vector3 centre, Vector3 r, int rings, int segments, Color c) {
    auto at = [&](int ring, int seg) {
        const float lat = 3.14159265f * ring / rings - 1.5707963f;
        const float lon = kTau * seg / segments;
        return centre + Vector3{r.x * std::cos(lat) * std::cos(lon), r.y * std::sin(lat), r.z * std::cos(lat) * std::sin(lon)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const Vector3 a = at(i, j), b = at(i, j + 1), cc = at(i + 1, j + 1), d = at(i + 1, j);
            if (i == 0) triangle(a, cc, d, c, centre);
            else if (i == rings - 1) triangle(a, b, cc, c, centre);
            else quad(a, b, cc, d, c, centre);
        }
}

void ShapeBuilder::lump(Vector3 centre, Vector3 r, int seed, Color c) {
    const int rings = 4, segments = 7;
    std::vector<Vector3> pts;
    // The shape depends only on the arguments, so a seed gives the same lump on each run. The
    // arithmetic is unsigned so that overflow wraps.
    unsigned state = 2166136261u ^ static_cast<unsigned>(seed) * 16777619u;
    auto rnd = [&] {
        // The result uses bits 8 to 23, since the low bits of such a generator repeat quickly; it
        // spans 0 to 1 inclusive.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
    };
    // The displaced points are stored once and looked up by all the faces that meet there. Drawing
    // new random numbers per face would tear the surface open.
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const float lat = 3.14159265f * i / rings - 1.5707963f;
            const float lon = kTau * (j + 0.5f * (i % 2)) / segments;
            // Inner rings move between 0.8 and 1.15 of the radius. The poles stay at 1 because
            // their seven points have to coincide.
            const float k = (i == 0 || i == rings) ? 1.0f : 0.8f + 0.35f * rnd();
            float y = r.y * std::sin(lat) * k;
            // Rings 0 and 1 both end up on this plane, since even the smallest factor leaves ring
            // 1 at about -0.57 r.y. Together they form the flat underside.
            if (y < -r.y * 0.35f) y = -r.y * 0.35f;  // sits flat on the ground
            pts.push_back(centre + Vector3{r.x * std::cos(lat) * std::cos(lon) * k, y, r.z * std::cos(lat) * std::sin(lon) * k});
        }
    auto at = [&](int i, int j) {
        return pts[static_cast<std::size_t>(i) * static_cast<std::size_t>(segments) + static_cast<std::size_t>(j % segments)];
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // These draws continue the sequence used for the points, so an extra rnd() call above
            // would change the shading too.
            const Color shade = Color::Lerp(c, Color{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f}, rnd());
            quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), shade, centre);
        }
}

void ShapeBuilder::ring(Vector3 centre, Vector3 axis, float outer, float inner, float width, int segments, Color c) {
    axis = axis.normalized();
    Vector3 u, v;
    basis(axis, u, v);
    const Vector3 h = axis * (width * 0.5f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
        const Vector3 d0 = u * std::cos(a0) + v * std::sin(a0), d1 = u * std::cos(a1) + v * std::sin(a1);
        // The ring's centre lies in the hole and would turn the inner wall the wrong way, so each
        // segment uses a point within its own solid. That point must stay inside the flat outer
        // facet: for radii 3.0 and 2.8 with 24 segments the facet is at 2.97 and the point at 2.9.
        const Vector3 mid = centre + (d0 + d1).normalized() * ((outer + inner) * 0.5f);  // inside the ring's body
        const Vector3 o0 = centre + d0 * outer, o1 = centre + d1 * outer, i0 = centre + d0 * inner, i1 = centre + d1 * inner;
        quad(o0 - h, o1 - h, o1 + h, o0 + h, c, mid);
        quad(i0 - h, i1 - h, i1 + h, i0 + h, c, mid);
        quad(o0 - h, o1 - h, i1 - h, i0 - h, c, mid);
        quad(o0 + h, o1 + h, i1 + h, i0 + h, c, mid);
    }
}

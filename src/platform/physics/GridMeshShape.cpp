// A road is one long strip that winds over the whole map, so a bounding-volume tree over it has node boxes
// that overlap everywhere and every query walks a long way down it. A flat grid over X/Z suits a strip:
// a query box falls on a cell or a few, and each cell holds the few triangles of the road that pass there.
//
// Layout. Cells are square, about half an average triangle's X/Z extent, and there are never more
// than a fixed multiple of the triangle count (with a floor and a ceiling). Each triangle is listed, in index
// order, in every cell its box touches (cell start offsets plus one list of triangle indices), and each cell
// keeps the height range of its triangles, so a box above or below a cell's road is refused at once.
//
// Each triangle once. A box query reports a triangle only from the cell holding the low corner of (its box ∩
// the query box): that cell is the larger of the two low cells on each axis, an integer test that cannot
// disagree with the cell range being walked. A ray walks the cells its X/Z path crosses, nearest first
// (Amanatides–Woo), and marks the triangles it has tested with the walk's number.
//
// Rays are the wheels' ground query, a few hundred thousand a race. Each triangle keeps its corners, its
// normal and its plane from the build, and a ray tests it here rather than through the callback's virtual
// processTriangle, which would rebuild all of that per triangle; the arithmetic is the callback's own, so a hit
// is the same to the bit.
#include "platform/physics/GridMeshShape.hpp"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

// Cell side over the average triangle's X/Z extent.
constexpr double kCellScale = 0.5;
// Cells never outnumber this many per triangle, nor this range.
constexpr int kCellsPerTriangle = 16;
constexpr int kMinCellCap = 1024, kMaxCellCap = 1 << 18;
// A ray whose clipped box covers at most this many cells is met as a box: no walk to set up.
constexpr int kRayBoxCells = 4;

/// Whether two boxes meet, as Bullet's box test decides it, ruling out on X and Z first: the world's boxes
/// stand on the mesh, so they meet its triangles' heights far more often than their places.
inline bool boxesMeet(const btVector3& lo1, const btVector3& hi1, const btVector3& lo2, const btVector3& hi2) {
    return !(lo1.x() > hi2.x() || hi1.x() < lo2.x()) && !(lo1.z() > hi2.z() || hi1.z() < lo2.z()) &&
           !(lo1.y() > hi2.y() || hi1.y() < lo2.y());
}

}  // namespace

GridMeshShape::GridMeshShape(std::vector<btVector3> vertices, std::vector<int> indices)
    : base_(std::move(vertices)), indices_(std::move(indices)) {
    // Not the custom concave type: Bullet takes that one for a signed-distance shape in its convex-concave
    // contact and would read this shape as one. The type of the old swept-collision demo has no special case.
    m_shapeType = kShapeType;
    indices_.resize(indices_.size() / 3 * 3);
    vertices_ = base_;
    build();
}

void GridMeshShape::setLocalScaling(const btVector3& scaling) {
    scaling_ = scaling;
    for (std::size_t i = 0; i < base_.size(); ++i) vertices_[i] = base_[i] * scaling;
    build();
}

void GridMeshShape::build() {
    const int n = static_cast<int>(indices_.size() / 3);
    triangles_.assign(static_cast<std::size_t>(n), Triangle{});
    seen_.assign(static_cast<std::size_t>(n), 0);
    walk_ = 0;
    const btScalar big = std::numeric_limits<btScalar>::max();
    lo_.setValue(big, big, big);
    hi_.setValue(-big, -big, -big);
    double extent = 0.0;
    for (int t = 0; t < n; ++t) {
        const btVector3& v0 = vertices_[static_cast<std::size_t>(indices_[3 * t])];
        const btVector3& v1 = vertices_[static_cast<std::size_t>(indices_[3 * t + 1])];
        const btVector3& v2 = vertices_[static_cast<std::size_t>(indices_[3 * t + 2])];
        Triangle& tr = triangles_[static_cast<std::size_t>(t)];
        tr.corners[0] = v0;
        tr.corners[1] = v1;
        tr.corners[2] = v2;
        tr.normal = (v1 - v0).cross(v2 - v0);
        tr.plane = v0.dot(tr.normal);
        tr.edgeTolerance = tr.normal.length2() * btScalar(-0.0001);
        tr.lo = v0;
        tr.lo.setMin(v1);
        tr.lo.setMin(v2);
        tr.hi = v0;
        tr.hi.setMax(v1);
        tr.hi.setMax(v2);
        lo_.setMin(tr.lo);
        hi_.setMax(tr.hi);
        extent += std::max(tr.hi.x() - tr.lo.x(), tr.hi.z() - tr.lo.z());
    }
    if (n == 0) lo_ = hi_ = btVector3(0, 0, 0);
    // Slack for rounding in the ray walk, a few hundred float steps at the mesh's largest coordinate: its boxes
    // and cell boundaries are only filters, the callback decides the hit.
    pad_ = 1e-5f * std::max({btScalar(1), lo_.absolute()[lo_.absolute().maxAxis()], hi_.absolute()[hi_.absolute().maxAxis()]});

    const double spanX = hi_.x() - lo_.x(), spanZ = hi_.z() - lo_.z();
    const double cap = std::clamp(static_cast<double>(n) * kCellsPerTriangle, double(kMinCellCap), double(kMaxCellCap));
    double cell = n > 0 ? kCellScale * extent / n : 1.0;
    // Never more cells than the cap, whatever the triangles are like (all slivers, or a few huge ones).
    cell = std::max({cell, std::sqrt(spanX * spanZ / cap), std::max(spanX, spanZ) / cap, 1e-3});
    auto count = [&](double span) { return static_cast<int>(std::min(span / cell, cap)) + 1; };
    while (static_cast<double>(count(spanX)) * count(spanZ) > cap) cell *= 1.25;
    cell_ = static_cast<float>(cell);
    inverseCell_ = static_cast<float>(1.0 / cell);
    cellsX_ = count(spanX);
    cellsZ_ = count(spanZ);

    const std::size_t cells = static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsZ_);
    cellStart_.assign(cells + 1, 0);
    cellLow_.assign(cells, std::numeric_limits<float>::infinity());
    cellHigh_.assign(cells, -std::numeric_limits<float>::infinity());
    for (Triangle& tr : triangles_) {
        tr.cellX = cellX(tr.lo.x());
        tr.cellZ = cellZ(tr.lo.z());
        for (int z = tr.cellZ, z1 = cellZ(tr.hi.z()); z <= z1; ++z)
            for (int x = tr.cellX, x1 = cellX(tr.hi.x()); x <= x1; ++x) {
                std::size_t c = static_cast<std::size_t>(z) * cellsX_ + x;
                ++cellStart_[c + 1];
                cellLow_[c] = std::min(cellLow_[c], static_cast<float>(tr.lo.y()));
                cellHigh_[c] = std::max(cellHigh_[c], static_cast<float>(tr.hi.y()));
            }
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellTriangles_.assign(static_cast<std::size_t>(cellStart_[cells]), 0);
    std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (int t = 0; t < n; ++t) {
        const Triangle& tr = triangles_[static_cast<std::size_t>(t)];
        for (int z = tr.cellZ, z1 = cellZ(tr.hi.z()); z <= z1; ++z)
            for (int x = tr.cellX, x1 = cellX(tr.hi.x()); x <= x1; ++x)
                cellTriangles_[static_cast<std::size_t>(fill[static_cast<std::size_t>(z) * cellsX_ + x]++)] = t;
    }
}

// Out-of-range and non-finite coordinates land in the edge cells, never outside the grid.
int GridMeshShape::cellX(btScalar x) const {
    float f = (x - lo_.x()) * inverseCell_;
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(cellsX_)) return cellsX_ - 1;
    return std::min(static_cast<int>(f), cellsX_ - 1);
}
int GridMeshShape::cellZ(btScalar z) const {
    float f = (z - lo_.z()) * inverseCell_;
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(cellsZ_)) return cellsZ_ - 1;
    return std::min(static_cast<int>(f), cellsZ_ - 1);
}

void GridMeshShape::report(btTriangleCallback* callback, int t) const {
    btVector3 corners[3];
    std::copy_n(triangles_[static_cast<std::size_t>(t)].corners, 3, corners);
    callback->processTriangle(corners, 0, t);
}

// The test Bullet's triangle ray callback makes, to the same rounding, so a hit is the one its
// processTriangle would report; the normal, plane and edge tolerance come ready from the build.
template <class Report>
inline void GridMeshShape::rayTriangle(const btVector3& rayFrom, const btVector3& rayTo, unsigned flags,
                                       btScalar& hitFraction, int t, Report& report) const {
    const Triangle& tr = triangles_[static_cast<std::size_t>(t)];
    const btVector3& n = tr.normal;
    const btScalar from = n.dot(rayFrom) - tr.plane, to = n.dot(rayTo) - tr.plane;
    if (from * to >= btScalar(0)) return;  // both ends on one side of the plane
    if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && from <= btScalar(0)) return;
    const btScalar fraction = from / (from - to);
    if (!(fraction < hitFraction)) return;
    btVector3 point;
    point.setInterpolate3(rayFrom, rayTo, fraction);
    const btVector3 p0 = tr.corners[0] - point, p1 = tr.corners[1] - point;
    if (p0.cross(p1).dot(n) < tr.edgeTolerance) return;
    const btVector3 p2 = tr.corners[2] - point;
    if (p1.cross(p2).dot(n) < tr.edgeTolerance || p2.cross(p0).dot(n) < tr.edgeTolerance) return;
    btVector3 unit = n;
    unit.normalize();
    // Seen from behind, the normal is turned to face the ray unless the flags ask for it as it is.
    if ((flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 && from <= btScalar(0)) unit = -unit;
    hitFraction = report(unit, fraction, t);
}

void GridMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                        const btVector3& aabbMax) const {
    if (triangles_.empty() || !TestAabbAgainstAabb2(aabbMin, aabbMax, lo_, hi_)) return;
    boxTriangles(aabbMin, aabbMax, cellX(aabbMin.x()), cellX(aabbMax.x()), cellZ(aabbMin.z()), cellZ(aabbMax.z()),
                 [&](int t) { report(callback, t); });
}

bool GridMeshShape::mayMeet(const btVector3& aabbMin, const btVector3& aabbMax) const {
    if (triangles_.empty() || !TestAabbAgainstAabb2(aabbMin, aabbMax, lo_, hi_)) return false;
    const int x0 = cellX(aabbMin.x()), x1 = cellX(aabbMax.x()), z0 = cellZ(aabbMin.z()), z1 = cellZ(aabbMax.z());
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = static_cast<std::size_t>(z) * cellsX_ + x;
            if (!(cellHigh_[c] < aabbMin.y() || cellLow_[c] > aabbMax.y())) return true;
        }
    return false;
}

template <class Visit>
void GridMeshShape::boxTriangles(const btVector3& aabbMin, const btVector3& aabbMax, int x0, int x1, int z0, int z1,
                                 Visit&& visit) const {
    if (x0 == x1 && z0 == z1) {
        // One cell: every triangle listed in it has its low cell at or before it, so none is another cell's.
        const std::size_t c = static_cast<std::size_t>(z0) * cellsX_ + x0;
        if (cellHigh_[c] < aabbMin.y() || cellLow_[c] > aabbMax.y()) return;
        for (int k = cellStart_[c], end = cellStart_[c + 1]; k < end; ++k) {
            const int t = cellTriangles_[static_cast<std::size_t>(k)];
            const Triangle& tr = triangles_[static_cast<std::size_t>(t)];
            if (boxesMeet(tr.lo, tr.hi, aabbMin, aabbMax)) visit(t);
        }
        return;
    }
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = static_cast<std::size_t>(z) * cellsX_ + x;
            if (cellHigh_[c] < aabbMin.y() || cellLow_[c] > aabbMax.y()) continue;
            for (int k = cellStart_[c], end = cellStart_[c + 1]; k < end; ++k) {
                const int t = cellTriangles_[static_cast<std::size_t>(k)];
                const Triangle& tr = triangles_[static_cast<std::size_t>(t)];
                if (std::max(x0, tr.cellX) != x || std::max(z0, tr.cellZ) != z) continue;  // another cell's
                if (boxesMeet(tr.lo, tr.hi, aabbMin, aabbMax)) visit(t);
            }
        }
}

template <class Report>
void GridMeshShape::walkRay(const btVector3& a, const btVector3& b, unsigned flags, btScalar& hitFraction,
                           Report& report) const {
    if (triangles_.empty()) return;
    const btScalar pad = pad_;
    const btVector3 pad3(pad, pad, pad);
    btVector3 lo(std::min(a.x(), b.x()) - pad, std::min(a.y(), b.y()) - pad, std::min(a.z(), b.z()) - pad);
    btVector3 hi(std::max(a.x(), b.x()) + pad, std::max(a.y(), b.y()) + pad, std::max(a.z(), b.z()) + pad);
    // A short ray (a wheel's) has a box of a cell or so: met as a box, with no walk to set up.
    {
        const int x0 = cellX(lo.x()), x1 = cellX(hi.x()), z0 = cellZ(lo.z()), z1 = cellZ(hi.z());
        if ((x1 - x0 + 1) * (z1 - z0 + 1) <= kRayBoxCells) {
            if (boxesMeet(lo, hi, lo_, hi_))
                boxTriangles(lo, hi, x0, x1, z0, z1, [&](int t) { rayTriangle(a, b, flags, hitFraction, t, report); });
            return;
        }
    }
    const btVector3 d = b - a;
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(a.z()) || !std::isfinite(d.x()) ||
        !std::isfinite(d.y()) || !std::isfinite(d.z()))
        return;
    // The part of the segment inside the mesh's box.
    btScalar t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
        btScalar low = lo_[k] - pad, high = hi_[k] + pad;
        if (std::fabs(d[k]) < 1e-12f) {
            if (a[k] < low || a[k] > high) return;
            continue;
        }
        btScalar ta = (low - a[k]) / d[k], tb = (high - a[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (!(t0 <= t1)) return;
    }
    auto boxOf = [&](btScalar from, btScalar to) {
        btVector3 p = a + d * from, q = a + d * to;
        lo = p;
        lo.setMin(q);
        hi = p;
        hi.setMax(q);
        lo -= pad3;
        hi += pad3;
    };

    if (++walk_ == 0) {  // the walk number came round: forget every mark
        std::fill(seen_.begin(), seen_.end(), 0u);
        walk_ = 1;
    }
    const btVector3 start = a + d * t0;
    int ix = cellX(start.x()), iz = cellZ(start.z());
    const btScalar inf = std::numeric_limits<btScalar>::infinity();
    const int stepX = d.x() > 0 ? 1 : (d.x() < 0 ? -1 : 0), stepZ = d.z() > 0 ? 1 : (d.z() < 0 ? -1 : 0);
    btScalar nextX = inf, nextZ = inf, deltaX = inf, deltaZ = inf;
    if (stepX != 0) {
        nextX = (lo_.x() + static_cast<btScalar>(ix + (stepX > 0)) * cell_ - a.x()) / d.x();
        deltaX = cell_ / std::fabs(d.x());
    }
    if (stepZ != 0) {
        nextZ = (lo_.z() + static_cast<btScalar>(iz + (stepZ > 0)) * cell_ - a.z()) / d.z();
        deltaZ = cell_ / std::fabs(d.z());
    }
    const btScalar slack = pad / std::max(d.length(), btScalar(1e-6f));
    btScalar enter = t0;
    while (true) {
        // Every hit still taken lies before the hit fraction, so in a cell already walked.
        if (hitFraction + slack < enter) break;
        const btScalar leave = std::max(enter, std::min({nextX, nextZ, t1}));
        boxOf(enter, leave);
        const std::size_t c = static_cast<std::size_t>(iz) * cellsX_ + ix;
        if (cellHigh_[c] >= lo.y() && cellLow_[c] <= hi.y()) {
            for (int k = cellStart_[c], end = cellStart_[c + 1]; k < end; ++k) {
                const int t = cellTriangles_[static_cast<std::size_t>(k)];
                if (seen_[static_cast<std::size_t>(t)] == walk_) continue;
                const Triangle& tr = triangles_[static_cast<std::size_t>(t)];
                if (!boxesMeet(tr.lo, tr.hi, lo, hi)) continue;  // may still meet it further on
                seen_[static_cast<std::size_t>(t)] = walk_;
                rayTriangle(a, b, flags, hitFraction, t, report);
            }
        }
        if (leave >= t1) break;
        if (nextX < nextZ) {
            ix += stepX;
            enter = nextX;
            nextX += deltaX;
        } else {
            iz += stepZ;
            enter = nextZ;
            nextZ += deltaZ;
        }
        if (ix < 0 || ix >= cellsX_ || iz < 0 || iz >= cellsZ_) break;
    }
}

void GridMeshShape::processRay(btTriangleRaycastCallback& callback) const {
    auto report = [&](const btVector3& normal, btScalar fraction, int t) {
        return callback.reportHit(normal, fraction, 0, t);
    };
    walkRay(callback.m_from, callback.m_to, callback.m_flags, callback.m_hitFraction, report);
}

bool GridMeshShape::castRay(const btVector3& from, const btVector3& to, unsigned flags, btScalar& fraction,
                            btVector3& normal, int& triangle) const {
    bool hit = false;
    auto report = [&](const btVector3& n, btScalar f, int t) {
        hit = true;
        normal = n;
        triangle = t;
        return f;
    };
    walkRay(from, to, flags, fraction, report);
    return hit;
}

void GridMeshShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    btTransformAabb(lo_, hi_, getMargin(), t, aabbMin, aabbMax);
}

void GridMeshShape::calculateLocalInertia(btScalar, btVector3& inertia) const {
    // Static scenery only: it never moves, so it has no inertia.
    inertia.setValue(0, 0, 0);
}

}  // namespace eng

#pragma once
/// A static triangle mesh for Bullet, indexed by a uniform grid over X/Z of its own frame. Bullet's generic
/// concave paths (contacts, sweeps, its own ray test) hand it a box; the world's rays walk only the cells
/// their X/Z path crosses.
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cstdint>
#include <vector>

namespace eng {

class GridMeshShape : public btConcaveShape {
public:
    /// The shape type it goes by: a concave type that Bullet meets only through its generic concave paths.
    static constexpr int kShapeType = FAST_CONCAVE_MESH_PROXYTYPE;

    /// `vertices` in the shape's frame and three valid indices into them per triangle.
    GridMeshShape(std::vector<btVector3> vertices, std::vector<int> indices);

    /// Every triangle whose box meets the box, once each, as part 0 and its index in the list: cell by cell
    /// in rows along X, then by index.
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    /// False when `processAllTriangles` would hand the box no triangle: it misses the mesh, or every cell
    /// under it holds road wholly above or below it. True when it may hand some.
    bool mayMeet(const btVector3& aabbMin, const btVector3& aabbMax) const;
    /// The segment from `callback.m_from` to `callback.m_to` against the triangles it may cross, once each,
    /// nearest cells first; stops once the callback's hit fraction lies before the next cell. Each triangle is
    /// tested here, with the arithmetic and flags of the callback's own `processTriangle` (which is not
    /// called), and each hit nearer than the hit fraction goes to `reportHit`, whose answer becomes the new
    /// hit fraction. Not for concurrent use.
    void processRay(btTriangleRaycastCallback& callback) const;
    /// The same walk without a callback: the nearest triangle the segment from `from` to `to` crosses before
    /// `fraction`, tested with the arithmetic and `flags` (btTriangleRaycastCallback's) processRay uses. True
    /// when one is crossed, with its `fraction`, its unit `normal` as processRay would report it and its index.
    bool castRay(const btVector3& from, const btVector3& to, unsigned flags, btScalar& fraction, btVector3& normal,
                 int& triangle) const;

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
    void setLocalScaling(const btVector3& scaling) override;
    const btVector3& getLocalScaling() const override { return scaling_; }
    const char* getName() const override { return "GridMesh"; }

    int cellsX() const { return cellsX_; }
    int cellsZ() const { return cellsZ_; }
    float cellSize() const { return cell_; }

private:
    struct Triangle {
        btVector3 lo, hi;        // box
        btVector3 corners[3];    // as the indices give them
        btVector3 normal;        // (corner 1 − corner 0) × (corner 2 − corner 0), not normalised
        btScalar plane;          // corner 0 · normal
        btScalar edgeTolerance;  // how far outside an edge a ray still counts as a hit, scaled as the normal
        int cellX, cellZ;        // cell of the box's low corner
    };

    void build();
    int cellX(btScalar x) const;
    int cellZ(btScalar z) const;
    void report(btTriangleCallback* callback, int t) const;
    /// The ray test of the segment from `from` to `to` against triangle t: a hit before `hitFraction` goes to
    /// `report(unit normal, fraction, t)`, whose answer becomes the new hit fraction.
    template <class Report>
    void rayTriangle(const btVector3& from, const btVector3& to, unsigned flags, btScalar& hitFraction, int t,
                     Report& report) const;
    /// The walk of processRay and castRay: each triangle the segment may cross, once, nearest cells first.
    template <class Report>
    void walkRay(const btVector3& a, const btVector3& b, unsigned flags, btScalar& hitFraction, Report& report) const;
    /// The box query over cells x0..x1 by z0..z1, the cells of the box's corners: `visit(t)` for each
    /// triangle whose box meets it.
    template <class Visit>
    void boxTriangles(const btVector3& aabbMin, const btVector3& aabbMax, int x0, int x1, int z0, int z1,
                      Visit&& visit) const;

    std::vector<btVector3> base_, vertices_;  // as given; scaled
    std::vector<int> indices_;
    btVector3 scaling_{1, 1, 1};
    std::vector<Triangle> triangles_;
    btVector3 lo_, hi_;  // the whole mesh's box
    btScalar pad_ = 0;
    float cell_ = 1.0f, inverseCell_ = 1.0f;
    int cellsX_ = 1, cellsZ_ = 1;
    std::vector<int> cellStart_;       // per cell, into cellTriangles_; one more at the end
    std::vector<int> cellTriangles_;   // ascending within a cell
    std::vector<float> cellLow_, cellHigh_;  // height range of each cell's triangles
    mutable std::vector<std::uint32_t> seen_;  // per triangle, the ray walk that last reported it
    mutable std::uint32_t walk_ = 0;
};

}  // namespace eng

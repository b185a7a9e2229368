#pragma once
/// Bullet's heightfield for terrain, with the contact query and the wheels' short rays answered cell by cell:
/// a cell whose ground lies wholly below or above the query box costs one comparison, not two triangles.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <vector>

namespace eng {

class PrunedHeightfield : public btHeightfieldTerrainShape {
public:
    /// `columns` × `rows` samples (heights[row * columns + column], kept by the caller) spaced `spacingX` ×
    /// `spacingZ` apart, centred on the shape's origin, heights less the middle of minH..maxH.
    PrunedHeightfield(int columns, int rows, const float* heights, float minH, float maxH, float spacingX,
                      float spacingZ);

    /// The triangles Bullet's heightfield hands a box, in its order, with its vertices and part/index
    /// arguments; cells whose four corners all miss the box's height range are passed over unread.
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    /// False when `processAllTriangles` would hand the box no triangle at all: the ground under it lies wholly
    /// above or below it, or the box misses the grid. True when it may hand some (or the layout is not known).
    bool mayMeet(const btVector3& aabbMin, const btVector3& aabbMax) const;

    /// Nearest hit of the segment a→b (in the shape's frame) on the ground's triangles, split as Bullet splits
    /// them; for the short, steep rays of wheels it visits a cell or two instead of Bullet's whole ray path.
    /// False with `handled` false when the segment spans too many cells for this to pay (use Bullet then).
    bool castShort(const btVector3& a, const btVector3& b, btScalar& fraction, btVector3& normal, bool& handled) const;
    /// The same for a segment of any length (a camera's or a probe's ray): the cells under it are walked in
    /// order from a, and the walk stops at the first cell beyond a hit. False with `handled` false for a
    /// layout other than the plain one (use Bullet then).
    bool castLong(const btVector3& a, const btVector3& b, btScalar& fraction, btVector3& normal, bool& handled) const;

private:
    /// The cells Bullet walks for a box: x in [startX, endX), z in [startZ, endZ).
    struct Cells {
        int startX, endX, startZ, endZ;
    };
    bool plainLayout() const;
    Cells cellsUnder(const btVector3& aabbMin, const btVector3& aabbMax) const;
    /// Whether some chunk under `cells` reaches the heights bottom..top.
    bool chunksMeet(const Cells& cells, btScalar bottom, btScalar top) const;
    /// castShort's test of each triangle in cells x0..x1 by z0..z1 that reaches the segment's heights; kept out
    /// of castShort itself, whose usual answer (land wholly below the ray) needs none of this.
    [[gnu::noinline]] bool cellsHit(const btVector3& a, const btVector3& b, int x0, int x1, int z0, int z1, float top,
                                    float bottom, btScalar& fraction, btVector3& normal) const;
    static bool triangle(const btVector3& a, const btVector3& dir, const btVector3& p0, const btVector3& p1,
                         const btVector3& p2, btScalar& fraction, btVector3& normal);

    static constexpr int kChunk = 8;
    int columns_, rows_, chunksX_ = 1;
    float spacingX_, spacingZ_, middle_;
    const float* heights_;
    /// Per chunk of kChunk × kChunk cells, the lowest and highest corner height as a vertex has it.
    std::vector<float> lowest_, highest_;
    /// Per cell, the lowest and highest of its four corners, row by row.
    std::vector<float> cellLow_, cellHigh_;
};

}  // namespace eng

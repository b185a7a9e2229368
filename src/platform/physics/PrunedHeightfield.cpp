// Bullet's heightfield fetches every sample under a contact query's box through a virtual call and a switch
// on the sample type, and only then drops the triangles that lie wholly below or above the box. A car's body
// near the road meets cells where the land dips under the road beside cells of verge and hill, so most of
// the cells it asks for are thrown away that way. Here the query walks the same cells in the same order, and
// each cell keeps the range of its four corners: a cell that misses the box's height range is passed over,
// any other has its corners read straight from the samples and gets the triangles Bullet would build, with
// the same vertices and the same part and index numbers, so a contact is the same to the last bit. Chunks of
// 8 × 8 cells keep their lowest and highest corner, so whole stretches of ground far below or above the box
// cost one comparison. The same ranges tell, without building anything, whether a box is handed any triangle.
//
// It covers the layout this game builds (float samples, Y up, the plain diagonal split, no flipped winding);
// any other layout goes to Bullet's own walk.
#include "platform/physics/PrunedHeightfield.hpp"

#include <algorithm>
#include <limits>
#include <cmath>

namespace eng {

namespace {

/// The grid cell a coordinate (in samples from the grid's corner) rounds to, as Bullet rounds it.
// NOLINTNEXTLINE(bugprone-incorrect-roundings): Bullet's own rounding, bit for bit, so both pick one cell
int quantized(btScalar v) { return v < 0.0 ? static_cast<int>(v - 0.5) : static_cast<int>(v + 0.5); }

/// The cell a coordinate in samples falls in, with anything below the grid (NaN too) at -1 and anything
/// above it at `beyond`.
int cellOf(float v, int beyond) {
    v = v > -1.0f ? std::min(v, static_cast<float>(beyond)) : -1.0f;
    int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

}  // namespace

PrunedHeightfield::PrunedHeightfield(int columns, int rows, const float* heights, float minH, float maxH,
                                     float spacingX, float spacingZ)
    : btHeightfieldTerrainShape(columns, rows, heights, minH, maxH, 1, false),
      columns_(columns), rows_(rows), spacingX_(spacingX), spacingZ_(spacingZ), middle_((minH + maxH) * 0.5f),
      heights_(heights) {
    chunksX_ = (columns - 2) / kChunk + 1;
    int chunksZ = (rows - 2) / kChunk + 1;
    lowest_.assign(static_cast<std::size_t>(chunksX_) * chunksZ, BT_LARGE_FLOAT);
    highest_.assign(static_cast<std::size_t>(chunksX_) * chunksZ, -BT_LARGE_FLOAT);
    const float origin = m_localOrigin.y();
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            // The height a vertex gets; the triangles' test compares exactly these.
            float h = heights[static_cast<std::size_t>(z) * columns + x] - origin;
            // A sample is a corner of the cells on both sides of it.
            for (int cz : {std::max(0, z - 1), std::min(z, rows - 2)})
                for (int cx : {std::max(0, x - 1), std::min(x, columns - 2)}) {
                    std::size_t c = static_cast<std::size_t>(cz / kChunk) * chunksX_ + cx / kChunk;
                    lowest_[c] = std::min(lowest_[c], h);
                    highest_[c] = std::max(highest_[c], h);
                }
        }
    // Each cell's own range, of its four corners as the vertices have them.
    const std::size_t cells = static_cast<std::size_t>(columns - 1) * static_cast<std::size_t>(rows - 1);
    cellLow_.resize(cells);
    cellHigh_.resize(cells);
    for (int z = 0; z + 1 < rows; ++z)
        for (int x = 0; x + 1 < columns; ++x) {
            const float* row = heights + static_cast<std::size_t>(z) * columns + x;
            const float h00 = row[0] - origin, h10 = row[1] - origin, h01 = row[columns] - origin,
                        h11 = row[columns + 1] - origin;
            const std::size_t c = static_cast<std::size_t>(z) * (columns - 1) + x;
            cellLow_[c] = std::min({h00, h01, h10, h11});
            cellHigh_[c] = std::max({h00, h01, h10, h11});
        }
    setLocalScaling(btVector3(spacingX, 1.0f, spacingZ));
}

bool PrunedHeightfield::plainLayout() const {
    return m_upAxis == 1 && m_heightDataType == PHY_FLOAT && !m_flipQuadEdges && !m_useDiamondSubdivision &&
           !m_useZigzagSubdivision && !m_flipTriangleWinding && m_localScaling.y() == 1.0f;
}

PrunedHeightfield::Cells PrunedHeightfield::cellsUnder(const btVector3& aabbMin, const btVector3& aabbMax) const {
    // The cells Bullet visits: the box in samples, clamped to the grid, rounded, and widened by one each way.
    const btVector3 inverse(1.f / m_localScaling[0], 1.f / m_localScaling[1], 1.f / m_localScaling[2]);
    btVector3 lo = aabbMin * inverse, hi = aabbMax * inverse;
    lo += m_localOrigin;
    hi += m_localOrigin;
    lo.setMax(m_localAabbMin);
    lo.setMin(m_localAabbMax);
    hi.setMax(m_localAabbMin);
    hi.setMin(m_localAabbMax);
    return {std::max(0, quantized(lo.x()) - 1), std::min(columns_ - 1, quantized(hi.x()) + 1),
            std::max(0, quantized(lo.z()) - 1), std::min(rows_ - 1, quantized(hi.z()) + 1)};
}

bool PrunedHeightfield::chunksMeet(const Cells& cells, btScalar bottom, btScalar top) const {
    for (int cz = cells.startZ / kChunk; cz <= (cells.endZ - 1) / kChunk; ++cz)
        for (int cx = cells.startX / kChunk; cx <= (cells.endX - 1) / kChunk; ++cx) {
            const std::size_t c = static_cast<std::size_t>(cz) * chunksX_ + cx;
            if (!(lowest_[c] > top || highest_[c] < bottom)) return true;
        }
    return false;
}

bool PrunedHeightfield::mayMeet(const btVector3& aabbMin, const btVector3& aabbMax) const {
    if (!plainLayout()) return true;
    const Cells cells = cellsUnder(aabbMin, aabbMax);
    const btScalar bottom = aabbMin.y(), top = aabbMax.y();
    if (cells.startX >= cells.endX || cells.startZ >= cells.endZ || !chunksMeet(cells, bottom, top)) return false;
    // A cell whose corners reach the box's heights hands at least its second triangle.
    for (int z = cells.startZ; z < cells.endZ; ++z) {
        const std::size_t row = static_cast<std::size_t>(z) * (columns_ - 1);
        for (int x = cells.startX; x < cells.endX; ++x)
            if (!(cellLow_[row + x] > top || cellHigh_[row + x] < bottom)) return true;
    }
    return false;
}

void PrunedHeightfield::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const {
    if (!plainLayout()) {
        btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    const Cells cells = cellsUnder(aabbMin, aabbMax);
    const int startX = cells.startX, endX = cells.endX, startZ = cells.startZ, endZ = cells.endZ;
    if (startX >= endX || startZ >= endZ) return;

    const btScalar bottom = aabbMin.y(), top = aabbMax.y();
    auto misses = [&](float low, float high) { return low > top || high < bottom; };
    // Ground that misses the box's heights everywhere under it.
    if (!chunksMeet(cells, bottom, top)) return;

    const float origin = m_localOrigin.y();
    const float halfWidth = -m_width / btScalar(2.0), halfLength = -m_length / btScalar(2.0);
    auto height = [&](int x, int z) { return heights_[static_cast<std::size_t>(z) * columns_ + x] - origin; };
    auto vertex = [&](int x, int z, float h) {
        return btVector3(halfWidth + x, h, halfLength + z) * m_localScaling;
    };
    for (int z = startZ; z < endZ; ++z) {
        const std::size_t chunkRow = static_cast<std::size_t>(z / kChunk) * chunksX_;
        const std::size_t cellRow = static_cast<std::size_t>(z) * (columns_ - 1);
        for (int x = startX; x < endX; ++x) {
            const std::size_t c = chunkRow + x / kChunk;
            if (misses(lowest_[c], highest_[c])) {
                x = std::min(endX, (x / kChunk + 1) * kChunk) - 1;  // the rest of this chunk's row
                continue;
            }
            if (misses(cellLow_[cellRow + x], cellHigh_[cellRow + x])) continue;
            const float h00 = height(x, z), h01 = height(x, z + 1), h10 = height(x + 1, z), h11 = height(x + 1, z + 1);
            const float low = std::min({h00, h01, h10}), high = std::max({h00, h01, h10});
            // The split and the order of Bullet's default layout: (x,z) (x,z+1) (x+1,z), then (x+1,z) (x,z+1)
            // (x+1,z+1), numbered 2x and 2x+1 in row z; the second is kept by the range of all four corners.
            btVector3 v[3] = {vertex(x, z, h00), vertex(x, z + 1, h01), vertex(x + 1, z, h10)};
            if (!misses(low, high)) callback->processTriangle(v, 2 * x, z);
            v[0] = v[2];
            v[2] = vertex(x + 1, z + 1, h11);
            callback->processTriangle(v, 2 * x + 1, z);
        }
    }
}

bool PrunedHeightfield::castShort(const btVector3& a, const btVector3& b, btScalar& fraction, btVector3& normal,
                                  bool& handled) const {
    float ax = a.x() / spacingX_ + (columns_ - 1) * 0.5f, az = a.z() / spacingZ_ + (rows_ - 1) * 0.5f;
    float bx = b.x() / spacingX_ + (columns_ - 1) * 0.5f, bz = b.z() / spacingZ_ + (rows_ - 1) * 0.5f;
    int x0 = cellOf(std::min(ax, bx), columns_), x1 = cellOf(std::max(ax, bx), columns_);
    int z0 = cellOf(std::min(az, bz), rows_), z1 = cellOf(std::max(az, bz), rows_);
    x0 = std::max(x0, 0), z0 = std::max(z0, 0);
    x1 = std::min(x1, columns_ - 2), z1 = std::min(z1, rows_ - 2);
    // Wholly off the grid: no ground there to meet.
    handled = x0 > x1 || z0 > z1 || (x1 - x0 + 1) * (z1 - z0 + 1) <= 16;
    if (!handled || x0 > x1 || z0 > z1) return false;
    fraction = 1.0f;
    // A triangle whose corners all lie above the segment's top or below its bottom cannot meet it; the slack
    // covers the rounding of a hit found right at a corner's height.
    const float slack = 1e-4f * (1.0f + std::max(std::fabs(a.y()), std::fabs(b.y())));
    const float top = std::max(a.y(), b.y()) + slack, bottom = std::min(a.y(), b.y()) - slack;
    // Most wheels' rays over a road have the land wholly below them, which the cells' height ranges show.
    for (int z = z0; z <= z1; ++z) {
        const std::size_t row = static_cast<std::size_t>(z) * (columns_ - 1);
        for (int x = x0; x <= x1; ++x)
            if (!(cellLow_[row + x] > top || cellHigh_[row + x] < bottom))
                return cellsHit(a, b, x0, x1, z0, z1, top, bottom, fraction, normal);
    }
    return false;
}

bool PrunedHeightfield::castLong(const btVector3& a, const btVector3& b, btScalar& fraction, btVector3& normal,
                                 bool& handled) const {
    handled = plainLayout() && columns_ >= 2 && rows_ >= 2;
    if (!handled) return false;
    fraction = 1.0f;
    // The segment in samples from the grid's corner, clipped to the grid.
    const float ax = a.x() / spacingX_ + (columns_ - 1) * 0.5f, az = a.z() / spacingZ_ + (rows_ - 1) * 0.5f;
    const float bx = b.x() / spacingX_ + (columns_ - 1) * 0.5f, bz = b.z() / spacingZ_ + (rows_ - 1) * 0.5f;
    const float dx = bx - ax, dz = bz - az;
    if (!std::isfinite(ax) || !std::isfinite(az) || !std::isfinite(dx) || !std::isfinite(dz) || !std::isfinite(a.y()) ||
        !std::isfinite(b.y()))
        return false;
    float t0 = 0.0f, t1 = 1.0f;
    auto clip = [&](float start, float d, float high) {
        if (std::fabs(d) < 1e-12f) return start >= 0.0f && start <= high;
        float ta = (0.0f - start) / d, tb = (high - start) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    };
    if (!clip(ax, dx, static_cast<float>(columns_ - 1)) || !clip(az, dz, static_cast<float>(rows_ - 1))) return false;
    const btVector3 dir = b - a;
    const float slack = 1e-4f * (1.0f + std::max(std::fabs(a.y()), std::fabs(b.y())));
    // Each cell the segment's path crosses, nearest first; a cell's ground wholly above or below the part of
    // the segment over it is passed over.
    int x = std::clamp(cellOf(ax + dx * t0, columns_ - 2), 0, columns_ - 2);
    int z = std::clamp(cellOf(az + dz * t0, rows_ - 2), 0, rows_ - 2);
    const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0), stepZ = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
    const float inf = std::numeric_limits<float>::infinity();
    auto crossing = [&](float start, float d, int cell, int step) {
        return step == 0 ? inf : (static_cast<float>(cell + (step > 0)) - start) / d;
    };
    float nextX = crossing(ax, dx, x, stepX), nextZ = crossing(az, dz, z, stepZ);
    const float deltaX = stepX ? 1.0f / std::fabs(dx) : inf, deltaZ = stepZ ? 1.0f / std::fabs(dz) : inf;
    float enter = t0;
    bool hit = false;
    for (int guard = 0; guard < columns_ + rows_ + 2; ++guard) {
        const float leave = std::min({nextX, nextZ, t1});
        const float y0 = a.y() + dir.y() * enter, y1 = a.y() + dir.y() * leave;
        const float top = std::max(y0, y1) + slack, bottom = std::min(y0, y1) - slack;
        const std::size_t c = static_cast<std::size_t>(z) * (columns_ - 1) + x;
        if (!(cellLow_[c] > top || cellHigh_[c] < bottom)) hit |= cellsHit(a, b, x, x, z, z, top, bottom, fraction, normal);
        // Every later cell lies further along the segment than a hit already found.
        if (hit && fraction < leave) break;
        if (leave >= t1) break;
        if (nextX <= nextZ) {
            x += stepX;
            nextX += deltaX;
        } else {
            z += stepZ;
            nextZ += deltaZ;
        }
        if (x < 0 || x > columns_ - 2 || z < 0 || z > rows_ - 2) break;
        enter = leave;
    }
    return hit;
}

bool PrunedHeightfield::cellsHit(const btVector3& a, const btVector3& b, int x0, int x1, int z0, int z1, float top,
                                 float bottom, btScalar& fraction, btVector3& normal) const {
    const btVector3 dir = b - a;
    bool hit = false;
    auto misses = [&](float h0, float h1, float h2) {
        return (h0 > top && h1 > top && h2 > top) || (h0 < bottom && h1 < bottom && h2 < bottom);
    };
    for (int z = z0; z <= z1; ++z) {
        const float* row = heights_ + static_cast<std::size_t>(z) * columns_;
        const float* next = row + columns_;
        const float z0Pos = (z - (rows_ - 1) * 0.5f) * spacingZ_, z1Pos = (z + 1 - (rows_ - 1) * 0.5f) * spacingZ_;
        for (int x = x0; x <= x1; ++x) {
            // The vertices' heights, straight from the samples.
            const float h00 = row[x] - middle_, h10 = row[x + 1] - middle_;
            const float h01 = next[x] - middle_, h11 = next[x + 1] - middle_;
            const bool first = !misses(h00, h01, h10), second = !misses(h10, h01, h11);
            if (!first && !second) continue;
            const float x0Pos = (x - (columns_ - 1) * 0.5f) * spacingX_, x1Pos = (x + 1 - (columns_ - 1) * 0.5f) * spacingX_;
            const btVector3 v00(x0Pos, h00, z0Pos), v01(x0Pos, h01, z1Pos), v10(x1Pos, h10, z0Pos), v11(x1Pos, h11, z1Pos);
            if (first) hit |= triangle(a, dir, v00, v01, v10, fraction, normal);
            if (second) hit |= triangle(a, dir, v10, v01, v11, fraction, normal);
        }
    }
    return hit;
}

/// Segment against one triangle (both faces); keeps the nearer hit, its normal facing the segment's start.
bool PrunedHeightfield::triangle(const btVector3& a, const btVector3& dir, const btVector3& p0, const btVector3& p1,
                                 const btVector3& p2, btScalar& fraction, btVector3& normal) {
    btVector3 e1 = p1 - p0, e2 = p2 - p0;
    btVector3 n = e1.cross(e2);
    float denom = n.dot(dir);
    if (std::fabs(denom) < 1e-12f) return false;
    float t = n.dot(p0 - a) / denom;
    if (t < 0.0f || t >= fraction) return false;
    btVector3 q = a + dir * t;
    // Inside when the point is on the same side of all three edges.
    btVector3 c0 = (p1 - p0).cross(q - p0), c1 = (p2 - p1).cross(q - p1), c2 = (p0 - p2).cross(q - p2);
    if (c0.dot(n) < 0.0f || c1.dot(n) < 0.0f || c2.dot(n) < 0.0f) return false;
    fraction = t;
    normal = (denom > 0.0f ? -n : n).normalized();
    return true;
}

}  // namespace eng

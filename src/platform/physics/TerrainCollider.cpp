/*
 * Checks and stores a height grid, then answers ground heights from it. setHeights tests its whole
 * input before assigning any member, so a refused grid leaves the previous one in use.
 * SampleHeight turns a world point into grid coordinates, picks the cell and the triangle within
 * it, and interpolates between three corners; until a grid has been accepted it returns 0.
 */
#include "platform/physics/TerrainCollider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.hpp"
#include "platform/core/Transform.hpp"

namespace eng {

bool TerrainCollider::setHeights(int columns, int rows, std::vector<float> heights, float sizeX, float sizeZ) {
    bool ok = columns >= 2 && rows >= 2 && heights.size() == static_cast<std::size_t>(columns) * rows &&
              std::isfinite(sizeX) && std::isfinite(sizeZ) && sizeX > 0.0f && sizeZ > 0.0f;
    for (float h : heights) ok = ok && std::isfinite(h);
    if (!ok) {
        Debug::LogError("TerrainCollider on '" + gameObject().name +
                        "': the height grid needs at least 2 x 2 finite samples, one per column and row, and a "
                        "positive size; it was refused");
        return false;
    }
    columns_ = columns;
    rows_ = rows;
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    minH_ = *lo;
    maxH_ = std::max(*hi, *lo + 1e-3f);  // a flat grid still needs a little height for its bounds
    heights_ = std::move(heights);
    shapeChanged();
    return true;
}

float TerrainCollider::SampleHeight(Vector3 worldPosition) const {
    if (columns_ < 2) return 0.0f;
    Vector3 p = transform().InverseTransformPoint(worldPosition);
    float fx = p.x / sizeX_ * static_cast<float>(columns_ - 1);
    float fz = p.z / sizeZ_ * static_cast<float>(rows_ - 1);
    float base = transform().position().y;
    // The negated comparisons also send a NaN coordinate out here, before it can reach the integer
    // casts below.
    if (!(fx >= 0.0f) || !(fz >= 0.0f) || fx > columns_ - 1 || fz > rows_ - 1) return base + minH_;
    // On the far edge the index steps back one cell so that x + 1 stays inside the grid: with 5
    // columns, fx = 4 gives x = 3 and u = 1.
    int x = std::min(static_cast<int>(fx), columns_ - 2);
    int z = std::min(static_cast<int>(fz), rows_ - 2);
    float u = fx - x, v = fz - z;
    auto h = [&](int cx, int cz) { return heights_[static_cast<std::size_t>(cz) * columns_ + cx]; };
    // The same split of each cell into two triangles as the collision surface.
    float y = u + v <= 1.0f ? h(x, z) + u * (h(x + 1, z) - h(x, z)) + v * (h(x, z + 1) - h(x, z))
                            : h(x + 1, z + 1) + (1.0f - u) * (h(x, z + 1) - h(x + 1, z + 1)) +
                                  (1.0f - v) * (h(x + 1, z) - h(x + 1, z + 1));
    return base + y;
}

}  // namespace eng

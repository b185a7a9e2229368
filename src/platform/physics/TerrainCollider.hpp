#pragma once
/// A heightfield collider for terrain: a grid of heights in metres whose first sample sits at the object's
/// origin; columns run along +X, rows along +Z.
#include <vector>

#include "platform/physics/Collider.hpp"

namespace eng {

class TerrainCollider : public Collider {
public:
    TerrainCollider() : Collider(Kind::Terrain) {}
    /// `columns` × `rows` samples (heights[row * columns + column]) spread over `sizeX` × `sizeZ` metres.
    /// A grid smaller than 2 × 2, a wrong sample count or non-finite heights are refused with a log line.
    bool setHeights(int columns, int rows, std::vector<float> heights, float sizeX, float sizeZ);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float sizeX() const { return sizeX_; }
    float sizeZ() const { return sizeZ_; }
    const std::vector<float>& heights() const { return heights_; }
    float minHeight() const { return minH_; }
    float maxHeight() const { return maxH_; }
    /// Ground height under a world point (bilinear over the cell, as the collision surface is near enough),
    /// or the lowest height outside the grid.
    float SampleHeight(Vector3 worldPosition) const;

private:
    int columns_ = 0, rows_ = 0;
    float sizeX_ = 0, sizeZ_ = 0;
    float minH_ = 0, maxH_ = 0;
    std::vector<float> heights_;
};

}  // namespace eng

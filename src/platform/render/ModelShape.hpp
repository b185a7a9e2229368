#pragma once
/// What a renderer works out once from a model's triangles: whether they close a surface that faces out
/// (then its back faces can never be seen and need not be drawn), and coarser copies of it, the vertices
/// that share a cell of a grid merged, for where the model covers few pixels or texels.
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.hpp"

namespace eng {

class ModelShape {
public:
    /// True when every edge of the triangles (`indices`, three per triangle, into `positions`) is met once
    /// in each direction, so no gap or loose sheet lets the inside show, and the triangles wind
    /// front-outward: (c − a) × (b − a) along the vertices' `normals`.
    static bool closedOutward(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                              const std::vector<std::uint32_t>& indices);

    struct Coarse {
        std::vector<Vector3> positions;      ///< one per vertex of `positions` given, moved to its cell's centre
        std::vector<std::uint32_t> indices;  ///< the triangles that still span three cells
    };
    /// The vertices that fall in one cube of side `cell` moved to where they average, and the triangles
    /// that lost their area dropped. Each kept triangle keeps its own vertices (and so their normals and
    /// colours); only their positions move, by at most one cell.
    static Coarse merged(const std::vector<Vector3>& positions, const std::vector<std::uint32_t>& indices, float cell);
};

}  // namespace eng

#pragma once
/// One mesh of a model, as triangles ready to upload: where it sits in the model and what it looks like.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/render/Matrix4.hpp"

namespace eng {

struct ModelPart {
    /// The node the mesh hangs on in the file (empty when it has no name).
    std::string node;
    /// Index of that node in Model::nodes.
    int nodeIndex = -1;
    /// Part space to model space (identity for a part at the model's origin).
    Matrix4 matrix;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    /// Vertex colour with the material's base colour already multiplied in.
    std::vector<Color> colors;
    /// Three per triangle, into the vertex lists.
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace eng

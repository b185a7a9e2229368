#pragma once
/// A model read from data/models/<name>.glb, in engine space (X right, Y up, Z forward; files are glTF's
/// right-handed space and are mirrored in X on loading). A renderer uploads its parts once and draws each
/// with the object's world transform times the part's matrix.
///
/// Front faces: the file's counter-clockwise triangles keep their index order; the mirror flips them, so a
/// renderer that maps engine space to OpenGL's right-handed space with one mirror sees them counter-clockwise
/// again.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/math/Vector3.hpp"
#include "platform/render/ModelNode.hpp"
#include "platform/render/ModelPart.hpp"

namespace eng {

struct Model {
    /// As asked for: "bike03", or "bike03#WheelFront" for one node and what hangs below it.
    std::string name;
    std::vector<ModelNode> nodes;
    std::vector<ModelPart> parts;
    /// Axis-aligned box around every part, in model space.
    Vector3 boundsMin;
    Vector3 boundsMax;

    std::size_t triangleCount() const;
    std::size_t vertexCount() const;
    /// Recomputes the bounds from the parts.
    void updateBounds();
};

}  // namespace eng

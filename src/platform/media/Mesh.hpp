#pragma once
/// Geometry built from vertex lists (skid marks, roads), ready for a renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.hpp"
#include "platform/math/Quaternion.hpp"

namespace eng {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    /// Bumped on every change so a renderer knows to upload again.
    std::uint32_t version = 0;
    void Clear() { *this = Mesh{name, {}, {}, {}, {}, {}, {}, version + 1}; }
};

}  // namespace eng

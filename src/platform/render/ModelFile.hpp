#pragma once
/// Reads one glTF 2.0 file (binary .glb or text .gltf with embedded buffers) into a Model. Only what the
/// game draws is read: triangle meshes with positions, normals, vertex colours and base colours, and the
/// node tree of the default scene. Anything it cannot use throws ModelError naming the file.
#include <filesystem>
#include <string>

#include "platform/render/Model.hpp"

namespace eng {

class ModelFile {
public:
    /// Throws ModelError ("<file>: <what is wrong>").
    static Model load(const std::filesystem::path& file, std::string name);
};

}  // namespace eng

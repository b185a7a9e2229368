#pragma once
/// Writes a Model as a glTF 2.0 binary file (.glb): one mesh per part, hung on the model's node tree, vertex
/// colours in COLOR_0 under a white material. The model tool writes data/models/ with it; tests make
/// fixtures with it. Reading the file back with ModelFile gives the same model.
#include <filesystem>

#include "platform/render/Model.hpp"

namespace eng {

class ModelWriter {
public:
    /// Throws ModelError naming the file when it cannot be written.
    static void write(const Model& model, const std::filesystem::path& file);
};

}  // namespace eng

#pragma once
/// A contact sheet of models drawn by a small software rasteriser (flat light, depth buffer, three-quarter
/// view from the front right), so a designer can check the models without the game's window.
#include <filesystem>
#include <vector>

#include "platform/render/Model.hpp"

class ModelPreview {
public:
    /// Writes a PNG with one tile per model, `tile` pixels square, `columns` across.
    static void write(const std::vector<eng::Model>& models, const std::filesystem::path& file, int tile = 200,
                      int columns = 8);
};

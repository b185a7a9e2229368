#pragma once
/// One model to draw this frame and where: the model (already loaded) and model space to world space.
#include "platform/render/Matrix4.hpp"
#include "platform/render/Model.hpp"

namespace eng {

struct ModelDraw {
    const Model* model = nullptr;
    Matrix4 world;
};

}  // namespace eng

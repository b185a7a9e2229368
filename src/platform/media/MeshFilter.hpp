#pragma once
#include "platform/core/Component.hpp"
#include "platform/media/Mesh.hpp"

#include <memory>
#include <string>

namespace eng {

/// Holds what an object draws: a mesh the scene built (terrain, road, skid marks), or a model named by
/// `model`, a file `data/models/<model>.glb` that only a renderer reads (headless runs never open it).
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::string model;
};

}  // namespace eng

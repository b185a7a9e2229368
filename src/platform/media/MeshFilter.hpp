#pragma once
#include "platform/core/Component.hpp"
#include "platform/media/Mesh.hpp"

#include <memory>
#include <string>
#include <vector>

namespace eng {

/// Holds what an object draws: a mesh the scene built (terrain, road, skid marks), or a model named by
/// `model`, a file `data/models/<model>.glb` that only a renderer reads (headless runs never open it).
/// `model` may pick one node of a file, "bike03#WheelFront". With `bones`, the model is a body on a rig:
/// each node of `model` named like a bone's object is drawn at that bone (wired, non-owning; the bones live
/// under the same root as the filter).
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::string model;
    std::vector<Transform*> bones;
};

}  // namespace eng

#pragma once
#include "platform/core/Component.hpp"
#include "platform/media/Mesh.hpp"

#include <memory>

namespace eng {

/// Holds the mesh an object draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
};

}  // namespace eng

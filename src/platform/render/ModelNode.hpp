#pragma once
/// A node of a model file's tree: its name, its parent and its own transform.
#include <string>

#include "platform/render/Matrix4.hpp"

namespace eng {

struct ModelNode {
    std::string name;
    int parent = -1;  ///< index into Model::nodes, −1 for a root
    Matrix4 local;    ///< node to parent
};

}  // namespace eng

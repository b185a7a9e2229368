#pragma once
/// Turns a MeshFilter that names a model into what a renderer draws: the whole model (or the one node it
/// names) at the object's transform, or, for a body on a rig (`bones`), each node of the model at the bone
/// of the same name. Models load on first use through the library; one that cannot load is skipped (the
/// library logs it once).
#include <vector>

#include "platform/media/MeshFilter.hpp"
#include "platform/render/ModelDraw.hpp"
#include "platform/render/ModelLibrary.hpp"

namespace eng {

class Transform;

class ModelInstances {
public:
    /// Appends the filter's draws to `out` (none when `model` is empty or cannot load).
    static void collect(const MeshFilter& filter, ModelLibrary& library, std::vector<ModelDraw>& out);
    /// A transform's local-to-world matrix (position, rotation, scale).
    static Matrix4 worldOf(const Transform& t);
};

}  // namespace eng

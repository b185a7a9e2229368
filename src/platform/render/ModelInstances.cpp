#include "platform/render/ModelInstances.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

namespace eng {

Matrix4 ModelInstances::worldOf(const Transform& t) { return Matrix4::TRS(t.position(), t.rotation(), t.lossyScale()); }

void ModelInstances::collect(const MeshFilter& filter, ModelLibrary& library, std::vector<ModelDraw>& out) {
    if (filter.model.empty()) return;
    if (filter.bones.empty()) {
        if (const Model* m = library.find(filter.model)) out.push_back({m, worldOf(filter.transform())});
        return;
    }
    const Model* whole = library.find(filter.model);
    if (!whole) return;
    for (const Transform* bone : filter.bones) {
        if (!bone) continue;
        const std::string& name = bone->gameObject().name;
        // A rig has bones the body may not dress (a hand, a hip): only nodes the file has are drawn.
        bool has = false;
        for (const ModelNode& n : whole->nodes) has = has || n.name == name;
        if (!has) continue;
        if (const Model* m = library.find(filter.model + "#" + name)) out.push_back({m, worldOf(*bone)});
    }
}

}  // namespace eng

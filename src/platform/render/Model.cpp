/*
 * Sums the triangles and vertices of a model's parts, and fits its box around their vertices after
 * each part's matrix has placed them.
 */
#include "platform/render/Model.hpp"

#include <algorithm>

namespace eng {

std::size_t Model::triangleCount() const {
    std::size_t n = 0;
    for (const ModelPart& p : parts) n += p.triangleCount();
    return n;
}

std::size_t Model::vertexCount() const {
    std::size_t n = 0;
    for (const ModelPart& p : parts) n += p.positions.size();
    return n;
}

void Model::updateBounds() {
    bool any = false;
    for (const ModelPart& p : parts)
        for (Vector3 v : p.positions) {
            Vector3 w = p.matrix.MultiplyPoint(v);
            // The first vertex sets both corners; starting from zero would pull the origin into
            // the box.
            if (!any) {
                boundsMin = boundsMax = w;
                any = true;
            }
            for (int i = 0; i < 3; ++i) {
                boundsMin[i] = std::min(boundsMin[i], w[i]);
                boundsMax[i] = std::max(boundsMax[i], w[i]);
            }
        }
    if (!any) boundsMin = boundsMax = Vector3{};
}

}  // namespace eng

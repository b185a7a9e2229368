/*
 * Checks a triangle list whole before storing it, so a refused mesh leaves the previous one in
 * place.
 */
#include "platform/physics/MeshCollider.hpp"

#include "platform/core/Debug.hpp"
#include "platform/media/Mesh.hpp"

namespace eng {

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    // An empty list passes, as 0 % 3 is 0; the world then builds no shape from it.
    bool ok = triangles.size() % 3 == 0;
    // With three vertices, indices 0 to 2 pass, while a single 3 or -1 refuses the whole mesh.
    for (int i : triangles) ok = ok && i >= 0 && static_cast<std::size_t>(i) < vertices.size();
    for (Vector3 v : vertices) ok = ok && v.isFinite();
    if (!ok) {
        Debug::LogError("MeshCollider on '" + gameObject().name +
                        "': the triangle list needs three indices per triangle into finite vertices; the mesh "
                        "was refused");
        return;
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

void MeshCollider::setMesh(const Mesh& mesh) { setMesh(mesh.vertices, mesh.triangles); }

}  // namespace eng

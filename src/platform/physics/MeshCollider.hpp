#pragma once
/// A triangle-mesh collider for static scenery (roads, ramps, buildings), in the object's local frame.
/// On a moving body it is left out (with a log line): bodies use boxes, spheres and capsules.
#include <vector>

#include "platform/physics/Collider.hpp"

namespace eng {

struct Mesh;

class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}
    /// Vertices and a triangle list (three indices per triangle); bad indices are refused with a log line.
    void setMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    void setMesh(const Mesh& mesh);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace eng

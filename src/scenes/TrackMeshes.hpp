#pragma once
/// The drawable and collidable surfaces of a track built from its geometry: the road strip with its
/// sloped verges, the land as one grid mesh, and the flat water of the ponds.
#include <memory>

#include "platform/math/Vector3.hpp"

namespace eng {
struct Mesh;
}
class TrackData;
class TrackRoad;
class TrackTerrain;

class TrackMeshes {
public:
    /// The road surface: four vertices per cross section (verge, edge, edge, verge), facing up.
    static std::shared_ptr<eng::Mesh> road(const TrackData& data, const TrackRoad& road);
    /// The land: one vertex per height sample.
    static std::shared_ptr<eng::Mesh> terrain(const TrackTerrain& terrain);
    /// A flat disc of water.
    static std::shared_ptr<eng::Mesh> pond(eng::Vector3 centre, float radius);

private:
    /// Unit normals from the triangles around each vertex.
    static void computeNormals(eng::Mesh& mesh);
};

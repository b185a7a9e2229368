#include "scenes/TrackMeshes.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.hpp"
#include "platform/media/Mesh.hpp"
#include "scenes/TrackData.hpp"
#include "scenes/TrackRoad.hpp"
#include "scenes/TrackTerrain.hpp"

using eng::Mesh;
using eng::Vector3;

namespace {

// Quads of a grid of `across` vertices per row into two up-facing triangles each: a row runs to the right
// (+X of the road or the world) and the next row lies ahead of it (+Z).
void gridTriangles(Mesh& mesh, int across, int rows) {
    mesh.triangles.reserve(static_cast<std::size_t>(across - 1) * (rows - 1) * 6);
    for (int r = 0; r + 1 < rows; ++r)
        for (int j = 0; j + 1 < across; ++j) {
            int a = r * across + j, b = a + across, c = a + 1, d = b + 1;
            mesh.triangles.insert(mesh.triangles.end(), {a, b, c, c, b, d});
        }
}

}  // namespace

std::shared_ptr<Mesh> TrackMeshes::road(const TrackData& data, const TrackRoad& road) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Road";
    const float half = data.roadWidth * 0.5f, outer = half + data.terrain.verge;
    // The verge ends above the dip the land makes under the road, so the two never cross.
    const float drop = data.terrain.depth * 0.75f;
    const float laterals[] = {-outer, -half, half, outer};
    const float drops[] = {drop, 0.0f, 0.0f, drop};
    const float us[] = {0.0f, data.terrain.verge / (2 * outer), 1.0f - data.terrain.verge / (2 * outer), 1.0f};
    const auto& stations = road.stations();
    mesh->vertices.reserve(stations.size() * 4);
    mesh->uv.reserve(stations.size() * 4);
    for (float s : stations) {
        Vector3 c = road.centre(s), r = road.right(s);
        for (int j = 0; j < 4; ++j) {
            Vector3 v = c + r * laterals[j];
            v.y -= drops[j];
            mesh->vertices.push_back(v);
            mesh->uv.push_back({us[j], s / data.roadWidth});
        }
    }
    gridTriangles(*mesh, 4, static_cast<int>(stations.size()));
    computeNormals(*mesh);
    return mesh;
}

std::shared_ptr<Mesh> TrackMeshes::terrain(const TrackTerrain& terrain) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Terrain";
    const int cols = terrain.columns(), rows = terrain.rows();
    mesh->vertices.reserve(static_cast<std::size_t>(cols) * rows);
    mesh->uv.reserve(static_cast<std::size_t>(cols) * rows);
    Vector3 o = terrain.origin();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            float x = o.x + terrain.cell() * static_cast<float>(c), z = o.z + terrain.cell() * static_cast<float>(r);
            mesh->vertices.push_back({x, terrain.sample(c, r), z});
            mesh->uv.push_back({static_cast<float>(c) / static_cast<float>(cols - 1), static_cast<float>(r) / static_cast<float>(rows - 1)});
        }
    gridTriangles(*mesh, cols, rows);
    // Normals straight from the height grid's slopes: as good as summing the triangles, at a tenth of
    // the cost on a grid this size.
    mesh->normals.reserve(mesh->vertices.size());
    const float twice = 2.0f * terrain.cell();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            float dx = terrain.sample(std::min(c + 1, cols - 1), r) - terrain.sample(std::max(c - 1, 0), r);
            float dz = terrain.sample(c, std::min(r + 1, rows - 1)) - terrain.sample(c, std::max(r - 1, 0));
            mesh->normals.push_back(Vector3{-dx / twice, 1.0f, -dz / twice}.normalized());
        }
    ++mesh->version;
    return mesh;
}

std::shared_ptr<Mesh> TrackMeshes::pond(Vector3 centre, float radius) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Pond";
    constexpr int kRim = 24;
    mesh->vertices.push_back(centre);
    mesh->uv.push_back({0.5f, 0.5f});
    for (int i = 0; i < kRim; ++i) {
        float a = 2.0f * eng::Mathf::PI * static_cast<float>(i) / kRim;
        mesh->vertices.push_back(centre + Vector3{std::sin(a), 0.0f, std::cos(a)} * radius);
        mesh->uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    // Walking the rim with +X to the right of +Z: centre, next, this faces up.
    for (int i = 0; i < kRim; ++i) mesh->triangles.insert(mesh->triangles.end(), {0, 1 + i, 1 + (i + 1) % kRim});
    computeNormals(*mesh);
    return mesh;
}

void TrackMeshes::computeNormals(Mesh& mesh) {
    mesh.normals.assign(mesh.vertices.size(), Vector3::zero());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        Vector3 n = Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        mesh.normals[a] += n;
        mesh.normals[b] += n;
        mesh.normals[c] += n;
    }
    for (Vector3& n : mesh.normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
    ++mesh.version;
}

#include "platform/render/ModelShape.hpp"

#include <cmath>
#include <functional>
#include <unordered_map>

namespace eng {

namespace {

/// The grid cell a point falls in, by its three whole cell numbers.
struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell&) const = default;
};
struct CellHash {
    std::size_t operator()(const Cell& c) const {
        return std::hash<std::int64_t>{}(c.x * 73856093 ^ c.y * 19349663 ^ c.z * 83492791);
    }
};

/// Ids of the grid cells the vertices fall in, one per vertex: vertices in one cell share theirs.
std::vector<std::uint32_t> pointIds(const std::vector<Vector3>& positions, float cell, std::uint32_t& count) {
    std::unordered_map<Cell, std::uint32_t, CellHash> ids;
    std::vector<std::uint32_t> out(positions.size());
    auto whole = [cell](float v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Cell c{whole(positions[i].x), whole(positions[i].y), whole(positions[i].z)};
        out[i] = ids.emplace(c, static_cast<std::uint32_t>(ids.size())).first->second;
    }
    count = static_cast<std::uint32_t>(ids.size());
    return out;
}

/// Ids of the distinct points among `positions`: a vertex within `tolerance` of one seen before shares its
/// id, wherever the grid's cell walls fall between them.
std::vector<std::uint32_t> weldedIds(const std::vector<Vector3>& positions, float tolerance) {
    std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells;  // cell -> the first vertex of each point
    std::vector<std::uint32_t> out(positions.size());
    std::vector<std::uint32_t> firsts;  // id -> its first vertex
    auto whole = [tolerance](float v) { return static_cast<std::int64_t>(std::floor(v / tolerance)); };
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vector3 p = positions[i];
        const Cell home{whole(p.x), whole(p.y), whole(p.z)};
        std::int64_t found = -1;
        for (int n = 0; n < 27 && found < 0; ++n) {
            auto it = cells.find({home.x + n % 3 - 1, home.y + n / 3 % 3 - 1, home.z + n / 9 - 1});
            if (it == cells.end()) continue;
            for (std::uint32_t id : it->second)
                if ((positions[firsts[id]] - p).sqrMagnitude() <= tolerance * tolerance) {
                    found = id;
                    break;
                }
        }
        if (found < 0) {
            found = static_cast<std::int64_t>(firsts.size());
            firsts.push_back(static_cast<std::uint32_t>(i));
            cells[home].push_back(static_cast<std::uint32_t>(found));
        }
        out[i] = static_cast<std::uint32_t>(found);
    }
    return out;
}

}  // namespace

bool ModelShape::closedOutward(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                               const std::vector<std::uint32_t>& indices) {
    if (indices.size() < 12 || indices.size() % 3 != 0) return false;
    for (std::uint32_t k : indices)
        if (k >= positions.size()) return false;
    // Corners that the file writes apart for flat shading are one point here: a tenth of a millimetre.
    const std::vector<std::uint32_t> id = weldedIds(positions, 1e-4f);
    // Each directed edge adds one, its reverse takes one away: a closed, consistently wound surface sums
    // to zero on every edge.
    std::unordered_map<std::uint64_t, int> edges;
    double facing = 0, area = 0;
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const std::uint32_t v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        const std::uint32_t p[3] = {id[v[0]], id[v[1]], id[v[2]]};
        if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) continue;  // no area: no edge of the surface
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t a = p[e], b = p[(e + 1) % 3];
            if (a < b) ++edges[std::uint64_t{a} << 32 | b];
            else --edges[std::uint64_t{b} << 32 | a];
        }
        const Vector3 out = Vector3::Cross(positions[v[2]] - positions[v[0]], positions[v[1]] - positions[v[0]]);
        const float size = out.magnitude();
        area += size;
        if (v[0] < normals.size()) facing += Vector3::Dot(out, normals[v[0]].normalized());
    }
    for (const auto& [edge, sum] : edges)
        if (sum != 0) return false;
    // Wound outward where the normals say out: nearly all of the area (a smoothed normal may lean).
    return area > 0 && facing > 0.9 * area;
}

ModelShape::Coarse ModelShape::merged(const std::vector<Vector3>& positions, const std::vector<std::uint32_t>& indices,
                                      float cell) {
    Coarse out;
    std::uint32_t count = 0;
    const std::vector<std::uint32_t> id = pointIds(positions, cell, count);
    std::vector<Vector3> sum(count);
    std::vector<int> members(count, 0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        sum[id[i]] += positions[i];
        ++members[id[i]];
    }
    out.positions.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) out.positions[i] = sum[id[i]] / static_cast<float>(members[id[i]]);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        if (id[a] == id[b] || id[b] == id[c] || id[c] == id[a]) continue;
        out.indices.insert(out.indices.end(), {a, b, c});
    }
    return out;
}

}  // namespace eng

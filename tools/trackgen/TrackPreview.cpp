/*
 * Rebuilds the road and land from the track data, then colours one pixel per land sample by height
 * and slope. Road features are stamped over that as squares, from the road's centre line up to
 * start and finish, so a later mark covers an earlier one. The finished pixels go out in one
 * binary write.
 */
#include "TrackPreview.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "scenes/TrackData.hpp"
#include "scenes/TrackRoad.hpp"
#include "scenes/TrackTerrain.hpp"

namespace {

struct Rgb {
    // Pixels are written as raw memory, three bytes apiece, so the struct must stay exactly these
    // bytes in this order.
    unsigned char r, g, b;
};

struct Picture {
    int w, h;
    std::vector<Rgb> px;
    void set(int x, int y, Rgb c) {
        // Marks near the border may reach past the picture; those pixels are dropped here, so
        // callers need no bounds check.
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(h - 1 - y) * w + x] = c;  // north up
    }
};

}  // namespace

bool TrackPreview::write(const TrackData& track, const std::filesystem::path& file) {
    TrackRoad road(track);
    TrackTerrain land(track, road);
    Picture pic{land.columns(), land.rows(), {}};
    pic.px.resize(static_cast<std::size_t>(pic.w) * pic.h);
    // The floor of 1 m keeps the division by span valid on flat land.
    const float lo = land.minHeight(), span = std::max(1.0f, land.maxHeight() - lo);
    for (int r = 0; r < land.rows(); ++r)
        for (int c = 0; c < land.columns(); ++c) {
            float h = land.sample(c, r);
            // Light from the north-west shows the slopes.
            float east = land.sample(std::min(c + 1, land.columns() - 1), r) - h;
            float north = land.sample(c, std::min(r + 1, land.rows() - 1)) - h;
            // A net difference of 1.6 m reaches the upper limit: 0.8 + 0.25 * 1.6 = 1.2.
            float shade = std::clamp(0.8f + 0.25f * (north - east), 0.4f, 1.2f);
            float t = (h - lo) / span;
            auto ch = [&](float a, float b) { return static_cast<unsigned char>(std::clamp((a + (b - a) * t) * shade, 0.0f, 255.0f)); };
            pic.set(c, r, {ch(70, 200), ch(110, 190), ch(50, 170)});
        }
    auto dot = [&](eng::Vector3 p, Rgb col, int size) {
        int cx = static_cast<int>((p.x - land.origin().x) / land.cell()), cz = static_cast<int>((p.z - land.origin().z) / land.cell());
        for (int dz = -size; dz <= size; ++dz)
            for (int dx = -size; dx <= size; ++dx) pic.set(cx + dx, cz + dz, col);
    };
    for (int m = 0; static_cast<float>(m) < road.length(); ++m) dot(road.centre(static_cast<float>(m)), {60, 45, 35}, 1);
    for (const auto& z : track.brakeZones)
        for (int m = 0; z.from + static_cast<float>(m) < z.to; ++m) dot(road.centre(z.from + static_cast<float>(m)), {220, 40, 30}, 1);
    for (const auto& j : track.jumps)
        for (int m = 0; j.at + static_cast<float>(m) < j.end(); ++m) dot(road.centre(j.at + static_cast<float>(m)), {250, 220, 40}, 2);
    // The extra cell makes up for the truncation: radius 5 with cell 2 gives 2 + 1 = 3, a square 7
    // pixels wide.
    for (const auto& d : track.deadlyZones) dot(road.point(d.at, d.offset), {40, 90, 230}, static_cast<int>(d.radius / land.cell()) + 1);
    for (float s : track.checkpoints.at) dot(road.centre(s), {40, 220, 230}, 3);
    for (float s : track.markers.at) dot(road.centre(s), {230, 60, 230}, 3);
    dot(road.centre(track.playerStart()), {30, 230, 60}, 4);
    dot(road.centre(track.finish.at.front()), {255, 255, 255}, 4);
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << pic.w << " " << pic.h << "\n255\n";
    out.write(reinterpret_cast<const char*>(pic.px.data()), static_cast<std::streamsize>(pic.px.size() * 3));
    // A failed open leaves the stream failed through the writes, so this one test reports it too.
    return static_cast<bool>(out);
}

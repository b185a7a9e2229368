/*
 * Draws models into a grid of square tiles in memory and saves the picture as a PNG. The canvas is
 * sized and given its checkerboard and far depth first; then each model is scaled to its own tile
 * and drawn triangle by triangle, the depth buffer deciding which surface shows. Scaling relies on
 * the model's bounds, so they must be up to date beforehand.
 */
#include "ModelPreview.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

using eng::Color;
using eng::Matrix4;
using eng::Quaternion;
using eng::Vector3;

namespace {

// Both buffers run row by row from the top left: pixel (x, y) is at y * w + x, with three bytes in
// rgb and one float in depth, where smaller is nearer.
struct Canvas {
    int w, h;
    std::vector<unsigned char> rgb;
    std::vector<float> depth;
};

// The tile's top left corner is (ox, oy), and the whole tile must lie inside the canvas, since
// pixels are clipped to the tile alone.
void drawModel(Canvas& c, const eng::Model& m, int ox, int oy, int tile) {
    // View from the front right and a little above: turn the model, then look down −Z... the viewer stands
    // at +Z (the model's front) turned 35° towards +X, 20° above.
    const Quaternion view = Quaternion::Euler(-20, 0, 0) * Quaternion::Euler(0, 180 + 35, 0);
    const Vector3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
    const float extent = std::max({m.boundsMax.x - m.boundsMin.x, m.boundsMax.y - m.boundsMin.y, m.boundsMax.z - m.boundsMin.z});
    // The longest side fills 80% of the tile: 2 m in 200 pixels gives 80 pixels per metre. The
    // lower limit avoids dividing by zero for a model without size.
    const float scale = tile * 0.8f / std::max(extent, 1e-3f);
    const Vector3 light = Vector3{0.4f, 0.8f, 0.45f}.normalized();
    for (const eng::ModelPart& p : m.parts) {
        // Testing t + 2 skips an incomplete last triangle and copes with an empty list, where
        // size() - 2 would wrap round.
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            Vector3 s[3];
            // One corner's normal stands for the whole triangle, giving flat shading.
            Vector3 n = p.matrix.MultiplyVector(p.normals[p.indices[t]]).normalized();
            Color col{0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t i = p.indices[t + k];
                Vector3 v = view * (p.matrix.MultiplyPoint(p.positions[i]) - centre);
                // Screen: X right, Y down; depth grows away from the viewer (view space +Z is away).
                s[k] = {ox + tile * 0.5f + v.x * scale, oy + tile * 0.5f - v.y * scale, v.z};
                col = Color{col.r + p.colors[i].r / 3, col.g + p.colors[i].g / 3, col.b + p.colors[i].b / 3};
            }
            const Vector3 vn = view * n;
            // The viewer looks along +Z, so visible faces have a negative z; the small margin
            // keeps those seen edge-on.
            if (vn.z > 0.05f) continue;  // faces away
            // The light is fixed to the model, hence n and not vn. Brightness runs from 0.45 in
            // shadow to 1.
            const float shade = 0.45f + 0.55f * std::max(0.0f, Vector3::Dot(n, light));
            const int x0 = std::max(ox, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
            const int x1 = std::min(ox + tile - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
            const int y0 = std::max(oy, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
            const int y1 = std::min(oy + tile - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
            // Twice the signed area. Either winding works, as the weights below are divided by the
            // same sign.
            const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
            if (std::fabs(area) < 1e-6f) continue;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    // Each weight is 1 at its own corner and 0 on the opposite edge. For corners
                    // (0,0), (4,0), (0,4) the area is 16, and point (1,1) gets 0.5, 0.25 and 0.25.
                    const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                    const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                    const float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                    const std::size_t at = static_cast<std::size_t>(y) * c.w + x;
                    // At equal depth the surface drawn first stays.
                    if (z >= c.depth[at]) continue;
                    c.depth[at] = z;
                    c.rgb[at * 3 + 0] = static_cast<unsigned char>(std::clamp(col.r * shade, 0.0f, 1.0f) * 255);
                    c.rgb[at * 3 + 1] = static_cast<unsigned char>(std::clamp(col.g * shade, 0.0f, 1.0f) * 255);
                    c.rgb[at * 3 + 2] = static_cast<unsigned char>(std::clamp(col.b * shade, 0.0f, 1.0f) * 255);
                }
        }
    }
}

}  // namespace

void ModelPreview::write(const std::vector<eng::Model>& models, const std::filesystem::path& file, int tile, int columns) {
    // Rounds up: 10 models in 8 columns give 17 / 8 = 2 rows. An empty list gives 0, which the
    // canvas raises to one; columns must not be zero.
    const int rows = static_cast<int>((models.size() + columns - 1) / columns);
    Canvas c{tile * columns, tile * std::max(rows, 1), {}, {}};
    c.rgb.assign(static_cast<std::size_t>(c.w) * c.h * 3, 0);
    c.depth.assign(static_cast<std::size_t>(c.w) * c.h, 1e30f);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const bool odd = ((x / tile) + (y / tile)) % 2;
            const unsigned char g = odd ? 150 : 175;
            for (int k = 0; k < 3; ++k) c.rgb[(static_cast<std::size_t>(y) * c.w + x) * 3 + k] = static_cast<unsigned char>(g + k * 8);
        }
    for (std::size_t i = 0; i < models.size(); ++i)
        drawModel(c, models[i], static_cast<int>(i % columns) * tile, static_cast<int>(i / columns) * tile, tile);
    // The last argument is the bytes per row, with no padding; a zero result means failure.
    if (!stbi_write_png(file.string().c_str(), c.w, c.h, 3, c.rgb.data(), c.w * 3))
        throw std::runtime_error(file.string() + ": could not be written");
}

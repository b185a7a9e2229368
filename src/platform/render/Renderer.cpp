#include "platform/render/Renderer.hpp"

// One pass over the loaded scenes collects what this frame draws (mesh renderers, the camera, the sun,
// lamps, emitters, bodies that have nothing drawn for them); then the sky, the sun's shadow map, the world
// and the effects are drawn from that list. Meshes are uploaded once per version and kept while their owner
// lives. A big mesh is split into batches with their own boxes so the view volume can leave most of it out;
// the land's grid is cut into square chunks, each with index lists for coarser grid steps that the far
// chunks use, and skirts hanging from their edges so coarse and fine neighbours show no gaps. The whole
// land sits in one buffer and is drawn with one call, nearest chunk first; a chunk's skirt is drawn only
// on the sides where its neighbour has another grid step (or there is none), where a gap can open.

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <typeinfo>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Light.hpp"
#include "platform/media/Mesh.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/media/ParticleSystem.hpp"
#include "platform/media/RenderSettings.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/render/DriverTime.hpp"
#include "platform/render/ModelShape.hpp"
#include "platform/render/Shaders.hpp"

namespace eng {

namespace {

constexpr int kBatchTriangles = 512;  // a big mesh is culled in pieces of this many triangles (a road: ~170 m)
constexpr float kSkirt = 3.0f;         // m the land's chunk edges hang down
constexpr float kShadowBelow = 4.0f;   // m below a caster's foot its shadow may still land (a slope, a dip)

// Back-face culling switched only when a draw wants the other setting than the last one.
struct FaceCulling {
    bool on = false;
    void set(bool want) {
        if (want == on) return;
        on = want;
        if (want) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
    }
};

struct Vertex {
    float p[3];
    float n[3];
    std::uint8_t c[4];
    float uv[2];
};

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Vertex vertex(Vector3 p, Vector3 n, Color c, Vector2 uv) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}, {uv.x, uv.y}};
}

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError(std::string("renderer: a shader did not compile: ") + log);
    }
    return s;
}

GLuint program(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Debug::LogError(std::string("renderer: a shader program did not link: ") + log);
    }
    return p;
}

void vertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, c)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

/// Draws a range of the bound index list: where a software driver shades the vertices and bins the
/// triangles, on this thread.
void drawRange(std::uint32_t first, std::uint32_t count) {
    DriverTime::Scope driver;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * 4));
}

void drawArrays(GLenum mode, GLsizei count) {
    DriverTime::Scope driver;
    glDrawArrays(mode, 0, count);
}

void clear(GLbitfield what) {
    DriverTime::Scope driver;
    glClear(what);
}

/// A vertex array with its buffers.
struct Buffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    void make(const std::vector<Vertex>& v, const std::vector<std::uint32_t>& idx, GLenum usage = GL_STATIC_DRAW) {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        {
            DriverTime::Scope driver;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), usage);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), usage);
        }
        vertexLayout();
        glBindVertexArray(0);
    }
    void release() {
        if (!vao) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
    }
};

struct Box {
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    void add(Vector3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bool empty() const { return lo.x > hi.x; }
    /// The world box around this local box moved by `m`.
    Box transformed(const Mat4& m) const {
        Box b;
        for (int i = 0; i < 8; ++i) b.add(m.point({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
        return b;
    }
    float distance(Vector3 p) const {
        float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y}),
              dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
};

/// A range of a mesh's index list and the local box around its triangles.
struct Batch {
    std::uint32_t first = 0, count = 0;
    Box box;
};

/// One square of the land: per grid step, the range of the land's index list for its grid and one for
/// the skirt of each side (below, right, above, left in the grid's rows and columns).
struct Chunk {
    struct Step {
        int step = 1;
        Batch grid;
        std::array<Batch, 4> sides;
    };
    Box box;
    int column = 0, row = 0;  // among the chunks
    std::vector<Step> steps;
};

/// A land grid cut in chunks, all in one vertex and index buffer.
struct Land {
    int columns = 0, rows = 0;  // chunks across and along
    std::vector<Chunk> chunks;  // row by row
    /// The chunk beside `c` on `side` (as Chunk::Step::sides), or null at the land's edge.
    const Chunk* beside(const Chunk& c, int side) const {
        static constexpr int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
        const int col = c.column + dc[side], row = c.row + dr[side];
        if (col < 0 || row < 0 || col >= columns || row >= rows) return nullptr;
        return &chunks[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(col)];
    }
};

}  // namespace

/// GPU copies of the scene's meshes and the programs.
struct Renderer::Gpu {
    struct Uploaded {
        std::weak_ptr<Mesh> owner;
        std::uint32_t version = 0;
        Buffers buffers;
        std::vector<Batch> batches;
        Land land;  // a land grid (no chunks: any other mesh)
        Box box;
        int triangles = 0;
        bool seen = false;
    };
    std::map<const Mesh*, Uploaded> meshes;
    struct Model {
        Buffers buffers;
        Batch all;
        /// Coarser copies in the same buffers: (grid cell, m in model space; their range), finest first.
        std::vector<std::pair<float, Batch>> coarse;
        bool closed = false;  ///< a closed outward surface: its back faces are never seen
    };
    std::map<std::string, std::unique_ptr<Model>, std::less<>> models;  // null: no model by that name
    Buffers box, dynamic;
    Batch boxAll;
    GLuint world = 0, sky = 0, depth = 0, upscale = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // the scene below full size, before scaling up
    int sceneWidth = 0, sceneHeight = 0;
    GLuint emptyVao = 0;
    /// Uniform locations, asked of the driver once: asking each frame stalls a threaded driver.
    std::map<std::pair<GLuint, std::string>, GLint, std::less<>> uniforms;
    GLint at(GLuint program, const char* name) {
        auto key = std::make_pair(program, std::string(name));
        auto it = uniforms.find(key);
        if (it == uniforms.end()) it = uniforms.emplace(std::move(key), glGetUniformLocation(program, name)).first;
        return it->second;
    }

    ~Gpu() {
        for (auto& [k, m] : meshes) m.buffers.release();
        for (auto& [k, m] : models)
            if (m) m->buffers.release();
        box.release();
        dynamic.release();
        glDeleteProgram(world);
        glDeleteProgram(sky);
        glDeleteProgram(depth);
        glDeleteProgram(upscale);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteTextures(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    }
};

/// What one frame draws.
struct Renderer::Frame {
    struct Item {
        const Buffers* buffers = nullptr;
        const std::vector<Batch>* batches = nullptr;  // or a single range:
        Batch single;
        const Land* land = nullptr;
        Mat4 model;
        Box worldBox;
        Color color;
        RenderLook::Look look = RenderLook::Look::Plain;
        const std::vector<std::pair<float, Batch>>* coarse = nullptr;  // a model's coarser copies
        float scale = 1;                 // the most the model matrix stretches
        bool backFaces = true;           // false: a closed surface, not mirrored, whose back faces stay unseen
        bool casts = true;
        bool seeThrough = false;  // drawn blended after the opaque world
        const Batch& detail(float allowed) const;
    };
    struct Lamp {
        Vector3 position;
        Color color;
        float size;
    };
    std::vector<Item> items;
    std::vector<Lamp> lamps;
    std::vector<const ParticleSystem*> emitters;
    const Camera* camera = nullptr;
    Mat4 view, proj, viewProj, shadowVP;
    Vector3 eye, forward, right, up;
    float tanX = 1, tanY = 1;
    RenderLook::Sky sky;
    RenderLook::Environment env;
    const RenderLook::Weather* weather = nullptr;
    bool snow = false;
    Color fog;
    float fogDensity = 0;
    Vector3 sunColor;
    int width = 0, height = 0;
    GLuint framebuffer = 0;  ///< where the scene is drawn
    float dt = 0, time = 0;
};

/// The coarsest copy of a model whose grid cell stays within `allowed` metres in the world.
const Batch& Renderer::Frame::Item::detail(float allowed) const {
    const Batch* best = &single;
    if (coarse)
        for (const auto& [cell, batch] : *coarse)
            if (cell * scale <= allowed) best = &batch;
    return *best;
}

bool ViewInfo::project(Vector3 w, float& px, float& py) const {
    float x = 0, y = 0, ww = 0;
    for (int c = 0; c < 4; ++c) {
        float v = c < 3 ? w[c] : 1.0f;
        x += viewProj.at(0, c) * v;
        y += viewProj.at(1, c) * v;
        ww += viewProj.at(3, c) * v;
    }
    if (ww <= 1e-4f) return false;
    px = (x / ww * 0.5f + 0.5f) * static_cast<float>(width);
    py = (1.0f - (y / ww * 0.5f + 0.5f)) * static_cast<float>(height);
    return true;
}

Renderer::Renderer(RenderLook look)
    : look_(std::move(look)), models_(std::make_unique<ModelLibrary>()), gpu_(std::make_unique<Gpu>()) {
    Gpu& g = *gpu_;
    g.world = program(shaders::worldVertex, shaders::worldFragment);
    g.sky = program(shaders::skyVertex, shaders::skyFragment);
    g.depth = program(shaders::depthVertex, shaders::depthFragment);
    g.upscale = program(shaders::upscaleVertex, shaders::upscaleFragment);
    glGenVertexArrays(1, &g.emptyVao);
    // A unit box centred on its origin, flat-shaded.
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            Vector3 n;
            n[axis] = static_cast<float>(sign);
            Vector3 a, b;
            a[(axis + 1) % 3] = 0.5f;
            b[(axis + 2) % 3] = 0.5f;
            auto base = static_cast<std::uint32_t>(v.size());
            for (int k = 0; k < 4; ++k) {
                Vector3 p = n * 0.5f + a * (k & 1 ? 1.0f : -1.0f) + b * (k & 2 ? 1.0f : -1.0f);
                v.push_back(vertex(p, n, Color::white(), {0, 0}));
            }
            idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
    g.box.make(v, idx);
    g.boxAll = {0, 36, {}};
    g.boxAll.box.add({-0.5f, -0.5f, -0.5f});
    g.boxAll.box.add({0.5f, 0.5f, 0.5f});
    g.dynamic.make({}, {}, GL_STREAM_DRAW);
}

Renderer::~Renderer() = default;

namespace {

/// The land's grid layout from its vertices: row by row along +X, rows along +Z. Zero when not a grid.
int gridColumns(const Mesh& m) {
    const auto& v = m.vertices;
    if (v.size() < 4) return 0;
    std::size_t cols = 1;
    while (cols < v.size() && v[cols].z == v[0].z) ++cols;
    if (cols < 2 || cols == v.size() || v.size() % cols != 0) return 0;
    return static_cast<int>(cols);
}

/// The land's chunks into `v` and `idx` (vertex numbers of the whole buffer).
Land buildLand(const Mesh& m, int cols, int chunkCells, const std::vector<std::pair<float, int>>& lod,
               std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
    const int rows = static_cast<int>(m.vertices.size()) / cols;
    Land land;
    land.columns = (cols - 2) / chunkCells + 1;
    land.rows = (rows - 2) / chunkCells + 1;
    auto colorAt = [&](int i) { return m.colors.empty() ? Color::white() : m.colors[static_cast<std::size_t>(i)]; };
    auto normalAt = [&](int i) { return m.normals.empty() ? Vector3::up() : m.normals[static_cast<std::size_t>(i)]; };
    auto uvAt = [&](int i) { return m.uv.empty() ? Vector2{} : m.uv[static_cast<std::size_t>(i)]; };
    for (int r0 = 0; r0 + 1 < rows; r0 += chunkCells)
        for (int c0 = 0; c0 + 1 < cols; c0 += chunkCells) {
            const int nc = std::min(chunkCells, cols - 1 - c0), nr = std::min(chunkCells, rows - 1 - r0);
            Chunk ch;
            ch.column = c0 / chunkCells;
            ch.row = r0 / chunkCells;
            const auto base = static_cast<std::uint32_t>(v.size());
            auto local = [&](int c, int r) { return base + static_cast<std::uint32_t>(r * (nc + 1) + c); };
            for (int r = 0; r <= nr; ++r)
                for (int c = 0; c <= nc; ++c) {
                    int i = (r0 + r) * cols + c0 + c;
                    Vector3 p = m.vertices[static_cast<std::size_t>(i)];
                    v.push_back(vertex(p, normalAt(i), colorAt(i), uvAt(i)));
                    ch.box.add(p);
                }
            // The skirt: a lowered copy of every edge vertex, walked round the chunk side by side (below,
            // right, above, left), each side starting at its corner.
            std::vector<std::pair<int, int>> ring;
            ring.reserve(2 * (static_cast<std::size_t>(nc) + static_cast<std::size_t>(nr)));
            for (int c = 0; c < nc; ++c) ring.emplace_back(c, 0);
            for (int r = 0; r < nr; ++r) ring.emplace_back(nc, r);
            for (int c = nc; c > 0; --c) ring.emplace_back(c, nr);
            for (int r = nr; r > 0; --r) ring.emplace_back(0, r);
            const std::size_t sideStart[4] = {0, static_cast<std::size_t>(nc), static_cast<std::size_t>(nc + nr),
                                              static_cast<std::size_t>(2 * nc + nr)};
            auto sideOf = [&](std::size_t k) { return k >= sideStart[3] ? 3 : k >= sideStart[2] ? 2 : k >= sideStart[1] ? 1 : 0; };
            const auto skirtBase = static_cast<std::uint32_t>(v.size());
            for (auto [c, r] : ring) {
                Vertex low = v[local(c, r)];
                low.p[1] -= kSkirt;
                v.push_back(low);
            }
            ch.box.lo.y -= kSkirt;
            for (const auto& level : lod) {
                // A plain copy: lambdas below may not capture a structured binding (C++20 before clang 16).
                const int step = level.second;
                Chunk::Step st;
                st.step = step;
                st.grid.first = static_cast<std::uint32_t>(idx.size());
                auto next = [&](int k, int n) { return std::min(k + step, n); };
                for (int r = 0; r < nr; r = next(r, nr))
                    for (int c = 0; c < nc; c = next(c, nc)) {
                        std::uint32_t a = local(c, r), bb = local(c, next(r, nr)), cc = local(next(c, nc), r),
                                      d = local(next(c, nc), next(r, nr));
                        idx.insert(idx.end(), {a, bb, cc, cc, bb, d});
                    }
                st.grid.count = static_cast<std::uint32_t>(idx.size()) - st.grid.first;
                // Skirt quads between ring vertices that this step keeps, side after side.
                auto kept = [&](std::pair<int, int> p) {
                    auto on = [&](int k, int n) { return k % step == 0 || k == n; };
                    return on(p.first, nc) && on(p.second, nr);
                };
                std::vector<std::uint32_t> keptRing;
                for (std::size_t k = 0; k < ring.size(); ++k)
                    if (kept(ring[k])) keptRing.push_back(static_cast<std::uint32_t>(k));
                int side = -1;
                for (std::size_t k = 0; k < keptRing.size(); ++k) {
                    std::uint32_t i0 = keptRing[k], i1 = keptRing[(k + 1) % keptRing.size()];
                    const int now = sideOf(i0);
                    if (now != side) {
                        side = now;
                        st.sides[static_cast<std::size_t>(side)].first = static_cast<std::uint32_t>(idx.size());
                    }
                    std::uint32_t t0 = local(ring[i0].first, ring[i0].second), t1 = local(ring[i1].first, ring[i1].second);
                    std::uint32_t b0 = skirtBase + i0, b1 = skirtBase + i1;
                    idx.insert(idx.end(), {t0, b0, t1, t1, b0, b1});
                    st.sides[static_cast<std::size_t>(side)].count += 6;
                }
                ch.steps.push_back(st);
            }
            land.chunks.push_back(std::move(ch));
        }
    return land;
}

void uploadMesh(const Mesh& m, Renderer* /*unused*/, auto& up, bool land, const RenderLook& look) {
    up.buffers.release();
    up.land = {};
    up.batches.clear();
    up.box = {};
    up.triangles = static_cast<int>(m.triangles.size() / 3);
    for (const Vector3& p : m.vertices) up.box.add(p);
    if (land)
        if (int cols = gridColumns(m); cols > 0) {
            std::vector<Vertex> v;
            std::vector<std::uint32_t> idx;
            up.land = buildLand(m, cols, std::max(1, look.chunkCells), look.lodSteps, v, idx);
            up.buffers.make(v, idx);
            return;
        }
    std::vector<Vertex> v;
    v.reserve(m.vertices.size());
    for (std::size_t i = 0; i < m.vertices.size(); ++i)
        v.push_back(vertex(m.vertices[i], i < m.normals.size() ? m.normals[i] : Vector3::up(),
                           i < m.colors.size() ? m.colors[i] : Color::white(), i < m.uv.size() ? m.uv[i] : Vector2{}));
    std::vector<std::uint32_t> idx;
    idx.reserve(m.triangles.size());
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        const int n = static_cast<int>(m.vertices.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a broken index draws nothing
        idx.insert(idx.end(), {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c)});
    }
    for (std::uint32_t first = 0; first < idx.size(); first += kBatchTriangles * 3) {
        Batch b;
        b.first = first;
        b.count = std::min<std::uint32_t>(kBatchTriangles * 3, static_cast<std::uint32_t>(idx.size()) - first);
        for (std::uint32_t k = b.first; k < b.first + b.count; ++k) b.box.add(m.vertices[idx[k]]);
        up.batches.push_back(b);
    }
    up.buffers.make(v, idx);
}

/// Appends to `v` and `idx` the model's copies merged on each grid cell, each kept only when it draws at
/// least a fifth fewer triangles than the copy before it.
std::vector<std::pair<float, Batch>> coarseCopies(const Box& box, std::vector<Vertex>& v, std::vector<std::uint32_t>& idx,
                                                  const std::vector<Vector3>& positions, const std::vector<float>& cells) {
    std::vector<std::pair<float, Batch>> out;
    const std::vector<std::uint32_t> full(idx.begin(), idx.end());
    std::size_t last = full.size();
    const std::size_t vertices = v.size();
    for (float cell : cells) {
        ModelShape::Coarse c = ModelShape::merged(positions, full, cell);
        if (c.indices.size() * 5 > last * 4) continue;
        Batch b;
        b.first = static_cast<std::uint32_t>(idx.size());
        b.count = static_cast<std::uint32_t>(c.indices.size());
        b.box = box;
        std::vector<std::int64_t> moved(vertices, -1);
        for (std::uint32_t k : c.indices) {
            if (moved[k] < 0) {
                moved[k] = static_cast<std::int64_t>(v.size());
                Vertex x = v[k];
                x.p[0] = c.positions[k].x, x.p[1] = c.positions[k].y, x.p[2] = c.positions[k].z;
                v.push_back(x);
            }
            idx.push_back(static_cast<std::uint32_t>(moved[k]));
        }
        out.emplace_back(cell, b);
        last = c.indices.size();
    }
    return out;
}

Color racerColor(const GameObject& o, const RenderLook& look, int& nextCar) {
    if (o.CompareTag("Player")) return look.racerColors[0];
    int n = static_cast<int>(look.racerColors.size());
    return n > 1 ? look.racerColors[1 + static_cast<std::size_t>((nextCar++) % (n - 1))] : look.racerColors[0];
}

bool drawsSomething(const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    auto* r = o.GetComponent<MeshRenderer>();
    auto* f = o.GetComponent<MeshFilter>();
    if (r && r->enabled() && f && (!f->model.empty() || (f->mesh && !f->mesh->triangles.empty()))) return true;
    for (Transform* c : o.transform().children())
        if (drawsSomething(c->gameObject())) return true;
    return false;
}

/// The chunks of a land in view, as one draw: each from the grid step of its distance, nearest first.
void drawLand(const Land& land, GLuint vao, const Mat4& model, Vector3 eye, const Frustum& volume, float fogEnd,
              const std::vector<std::pair<float, int>>& lodSteps, RenderStats& stats) {
    // Every chunk's grid step by its distance, seen or not: a seen chunk's skirt depends on its neighbours'.
    std::vector<float> distance(land.chunks.size());
    std::vector<const Chunk::Step*> step(land.chunks.size());
    std::vector<std::pair<float, std::size_t>> near;
    for (std::size_t i = 0; i < land.chunks.size(); ++i) {
        const Chunk& ch = land.chunks[i];
        Box wb = ch.box.transformed(model);
        distance[i] = wb.distance(eye);
        std::size_t k = 0;
        while (k + 1 < lodSteps.size() && distance[i] > lodSteps[k].first) ++k;
        step[i] = &ch.steps[std::min(k, ch.steps.size() - 1)];
        if (distance[i] > fogEnd || !volume.visible(wb.lo, wb.hi)) {
            ++stats.culled;
            continue;
        }
        near.emplace_back(distance[i], i);
    }
    // Nearest first, so the depth test saves shading what lies behind.
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GLsizei> counts;
    std::vector<const void*> offsets;
    std::uint32_t end = ~0u;  // where the last range ends: a range that follows on is merged into it
    auto add = [&](const Batch& b) {
        if (b.count == 0) return;
        if (b.first == end) {
            counts.back() += static_cast<GLsizei>(b.count);
        } else {
            counts.push_back(static_cast<GLsizei>(b.count));
            offsets.push_back(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.first) * 4));
        }
        end = b.first + b.count;
        stats.triangles += static_cast<int>(b.count / 3);
    };
    auto index = [&](const Chunk* c) { return static_cast<std::size_t>(c - land.chunks.data()); };
    for (auto [dist, i] : near) {
        const Chunk& ch = land.chunks[i];
        const Chunk::Step& st = *step[i];
        add(st.grid);
        for (int side = 0; side < 4; ++side) {
            const Chunk* other = land.beside(ch, side);
            if (!other || step[index(other)]->step != st.step) add(st.sides[static_cast<std::size_t>(side)]);
        }
    }
    if (counts.empty()) return;
    glBindVertexArray(vao);
    {
        DriverTime::Scope driver;
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(),
                            static_cast<GLsizei>(counts.size()));
    }
    ++stats.drawCalls;
}

}  // namespace

void Renderer::collect(Engine& engine, Frame& f) {
    Gpu& g = *gpu_;
    // A model's parts in one buffer, uploaded the first time its name is drawn (null: it cannot load).
    auto uploadModel = [&](const std::string& name) -> const Gpu::Model* {
        auto found = g.models.find(name);
        if (found != g.models.end()) return found->second.get();
        std::unique_ptr<Gpu::Model> model;
        // A missing or damaged file is logged once by the library, naming it; a box stands in.
        if (const Model* m = models_->find(name)) {
            model = std::make_unique<Gpu::Model>();
            std::vector<Vertex> v;
            std::vector<std::uint32_t> idx;
            std::vector<Vector3> positions, normals;
            for (const ModelPart& part : m->parts) {
                const auto base = static_cast<std::uint32_t>(v.size());
                for (std::size_t i = 0; i < part.positions.size(); ++i) {
                    Vector3 p = part.matrix.MultiplyPoint(part.positions[i]);
                    Vector3 n = i < part.normals.size() ? part.matrix.MultiplyVector(part.normals[i]).normalized()
                                                        : Vector3::up();
                    v.push_back(vertex(p, n, i < part.colors.size() ? part.colors[i] : Color::white(), {0, 0}));
                    positions.push_back(p);
                    normals.push_back(n);
                    model->all.box.add(p);
                }
                for (std::size_t k = 0; k + 2 < part.indices.size(); k += 3)
                    if (part.indices[k] < part.positions.size() && part.indices[k + 1] < part.positions.size() &&
                        part.indices[k + 2] < part.positions.size())
                        for (int c = 0; c < 3; ++c) idx.push_back(base + part.indices[k + c]);
            }
            model->all.count = static_cast<std::uint32_t>(idx.size());
            model->closed = ModelShape::closedOutward(positions, normals, idx);
            model->coarse = coarseCopies(model->all.box, v, idx, positions, look_.modelLodCells);
            model->buffers.make(v, idx);
            if (model->all.box.empty()) model.reset();
        }
        return g.models.emplace(name, std::move(model)).first->second.get();
    };
    // How far a model's copies may coarsen, and whether its back faces can be left out: not when its matrix
    // mirrors it (its triangles then wind the other way round).
    auto modelShape = [](Frame::Item& item, const Gpu::Model& m) {
        item.coarse = m.coarse.empty() ? nullptr : &m.coarse;
        const Mat4& t = item.model;
        float most = 0;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::sqrt(t.at(0, c) * t.at(0, c) + t.at(1, c) * t.at(1, c) + t.at(2, c) * t.at(2, c)));
        item.scale = most;
        const float det = t.at(0, 0) * (t.at(1, 1) * t.at(2, 2) - t.at(1, 2) * t.at(2, 1)) -
                          t.at(0, 1) * (t.at(1, 0) * t.at(2, 2) - t.at(1, 2) * t.at(2, 0)) +
                          t.at(0, 2) * (t.at(1, 0) * t.at(2, 1) - t.at(1, 1) * t.at(2, 0));
        item.backFaces = !m.closed || det <= 0;
    };
    for (auto& [k, up] : g.meshes) up.seen = false;
    int nextCar = 0;
    std::vector<const Rigidbody*> bodies;
    std::set<const Transform*> rigged;  // bones a body's model is drawn at: a ragdoll's limbs are drawn
    for (Scene* scene : engine.loadedScenes())
        for (const auto& op : scene->objects()) {
            const GameObject* o = op.get();
            if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
            const MeshRenderer* renderer = nullptr;
            const MeshFilter* filter = nullptr;
            for (const auto& c : o->components()) {
                const Component* comp = c.get();
                if (!comp->enabled()) continue;
                const std::type_info& t = typeid(*comp);
                if (t == typeid(MeshRenderer)) renderer = static_cast<const MeshRenderer*>(comp);
                else if (t == typeid(MeshFilter)) filter = static_cast<const MeshFilter*>(comp);
                else if (t == typeid(Camera)) {
                    auto* cam = static_cast<const Camera*>(comp);
                    if (!f.camera || cam->depth > f.camera->depth) f.camera = cam;
                } else if (t == typeid(Light)) {
                    auto* l = static_cast<const Light*>(comp);
                    if (o->transform().parent() && l->intensity > 0.01f)
                        f.lamps.push_back({o->transform().position(), l->color, 0.12f + 0.06f * std::min(l->intensity, 3.0f)});
                } else if (t == typeid(ParticleSystem)) {
                    f.emitters.push_back(static_cast<const ParticleSystem*>(comp));
                } else if (t == typeid(Rigidbody)) {
                    bodies.push_back(static_cast<const Rigidbody*>(comp));
                }
            }
            if (!renderer || !filter) continue;
            const Transform& tr = o->transform();
            Frame::Item item;
            item.model = Mat4::trs(tr.position(), tr.rotation(), tr.lossyScale());
            RenderLook::Material mat = look_.material(renderer->material);
            item.look = mat.look;
            item.color = mat.hasColor ? mat.color : renderer->color;
            item.seeThrough = mat.seeThrough;
            item.casts = mat.look == RenderLook::Look::Plain && !mat.seeThrough;
            // A model carries its own colours; the renderer's colour tints it (white unless the scene says).
            if (!filter->model.empty()) {
                // A body on a rig: each node of its model drawn at the bone of the same name.
                if (!filter->bones.empty()) {
                    const Model* whole = models_->find(filter->model);
                    rigged.insert(filter->bones.begin(), filter->bones.end());
                    for (const Transform* bone : filter->bones) {
                        if (!whole || !bone) continue;
                        const std::string& node = bone->gameObject().name;
                        bool has = false;
                        for (const ModelNode& n : whole->nodes) has = has || n.name == node;
                        if (!has) continue;
                        const Gpu::Model* gm = uploadModel(filter->model + "#" + node);
                        if (!gm) continue;
                        Frame::Item limb = item;
                        limb.model = Mat4::trs(bone->position(), bone->rotation(), bone->lossyScale());
                        limb.buffers = &gm->buffers;
                        limb.single = gm->all;
                        modelShape(limb, *gm);
                        limb.worldBox = limb.single.box.transformed(limb.model);
                        f.items.push_back(limb);
                    }
                    continue;
                }
                auto it = g.models.find(filter->model);
                if (it == g.models.end()) {
                    uploadModel(filter->model);
                    it = g.models.find(filter->model);
                }
                if (it->second) {
                    item.buffers = &it->second->buffers;
                    item.single = it->second->all;
                    modelShape(item, *it->second);
                } else {
                    // No model file yet: a box the size of the object's collider, so nothing is invisible.
                    Vector3 centre, size = Vector3::one();
                    if (auto* box = o->GetComponent<BoxCollider>()) centre = box->center(), size = box->size();
                    item.model = item.model * Mat4::trs(centre, Quaternion::identity(), size);
                    item.buffers = &g.box;
                    item.single = g.boxAll;
                }
                item.worldBox = item.single.box.transformed(item.model);
                f.items.push_back(item);
                continue;
            }
            const std::shared_ptr<Mesh>& mesh = filter->mesh;
            if (!mesh || mesh->triangles.empty()) continue;
            Gpu::Uploaded& up = g.meshes[mesh.get()];
            if (up.owner.lock() != mesh || up.version != mesh->version || (up.batches.empty() && up.land.chunks.empty())) {
                uploadMesh(*mesh, this, up, mat.look == RenderLook::Look::Ground, look_);
                up.owner = mesh;
                up.version = mesh->version;
            }
            up.seen = true;
            item.buffers = &up.buffers;
            item.batches = &up.batches;
            item.land = up.land.chunks.empty() ? nullptr : &up.land;
            item.worldBox = up.box.transformed(item.model);
            f.items.push_back(item);
        }
    // Meshes whose owners are gone or no longer drawn give their GPU memory back.
    for (auto it = g.meshes.begin(); it != g.meshes.end();) {
        if (!it->second.seen && it->second.owner.expired()) {
            it->second.buffers.release();
            it = g.meshes.erase(it);
        } else {
            ++it;
        }
    }
    // Racers that have no model drawn for them yet show as the boxes of their colliders.
    for (const Rigidbody* body : bodies) {
        const GameObject& o = body->gameObject();
        if (rigged.count(&o.transform()) || drawsSomething(o)) continue;
        Color colour = racerColor(o, look_, nextCar);
        std::vector<const Collider*> colliders;
        std::vector<const GameObject*> stack{&o};
        while (!stack.empty()) {
            const GameObject* x = stack.back();
            stack.pop_back();
            if (!x->activeInHierarchy()) continue;
            for (const auto& c : x->components())
                if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->enabled() && !col->isTrigger())
                    colliders.push_back(col);
            for (Transform* ch : x->transform().children()) stack.push_back(&ch->gameObject());
        }
        for (const Collider* col : colliders) {
            const Transform& t = col->transform();
            Vector3 centre, size;
            Quaternion rot = t.rotation();
            Color c = &col->gameObject() == &o ? colour : Color{0.85f, 0.82f, 0.72f};
            Vector3 s = t.lossyScale();
            switch (col->kind()) {
                case Collider::Kind::Box: {
                    auto* b = static_cast<const BoxCollider*>(col);
                    centre = t.TransformPoint(b->center());
                    size = {b->size().x * s.x, b->size().y * s.y, b->size().z * s.z};
                    break;
                }
                case Collider::Kind::Sphere: {
                    auto* b = static_cast<const SphereCollider*>(col);
                    centre = t.TransformPoint(b->center());
                    float d = 2 * b->radius() * std::max({s.x, s.y, s.z});
                    size = {d * 0.35f, d, d};  // a wheel's rim seen from the side
                    c = {0.12f, 0.12f, 0.13f};
                    break;
                }
                case Collider::Kind::Capsule: {
                    auto* b = static_cast<const CapsuleCollider*>(col);
                    centre = t.TransformPoint(b->center());
                    float d = 2 * b->radius();
                    size = {d, d, d};
                    size[b->direction()] = b->height();
                    break;
                }
                case Collider::Kind::Wheel: {
                    auto* w = static_cast<const WheelCollider*>(col);
                    w->GetWorldPose(centre, rot);
                    size = {0.3f, 2 * w->radius, 2 * w->radius};
                    c = {0.1f, 0.1f, 0.11f};
                    break;
                }
                default:
                    continue;
            }
            Frame::Item item;
            item.model = Mat4::trs(centre, rot, size);
            item.buffers = &g.box;
            item.single = g.boxAll;
            item.color = c;
            item.worldBox = g.boxAll.box.transformed(item.model);
            f.items.push_back(item);
        }
    }
}

void Renderer::drawSky(const Frame& f) {
    Gpu& g = *gpu_;
    glUseProgram(g.sky);
    auto u3 = [&](const char* n, float x, float y, float z) { glUniform3f(g.at(g.sky, n), x, y, z); };
    u3("uForward", f.forward.x, f.forward.y, f.forward.z);
    u3("uRight", f.right.x, f.right.y, f.right.z);
    u3("uUp", f.up.x, f.up.y, f.up.z);
    glUniform2f(g.at(g.sky, "uTan"), f.tanX, f.tanY);
    u3("uZenith", f.sky.zenith.r, f.sky.zenith.g, f.sky.zenith.b);
    u3("uHorizon", f.fog.r, f.fog.g, f.fog.b);
    Color ground = Color::Lerp(f.env.ground, f.fog, 0.6f);
    u3("uGround", ground.r, ground.g, ground.b);
    u3("uSunDir", f.sky.sunDirection.x, f.sky.sunDirection.y, f.sky.sunDirection.z);
    u3("uSunColor", f.sunColor.x, f.sunColor.y, f.sunColor.z);
    // Drawn after the world at the far plane, so only the pixels the world left empty are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(g.emptyVao);
    drawArrays(GL_TRIANGLES, 3);
    ++stats_.drawCalls;
    stats_.triangles += 1;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::shadowPass(Frame& f) {
    Gpu& g = *gpu_;
    if (!shadows) return;
    if (g.shadowSize != look_.shadowMapSize) {
        if (!g.shadowTex) glGenTextures(1, &g.shadowTex);
        glBindTexture(GL_TEXTURE_2D, g.shadowTex);
        {
            DriverTime::Scope driver;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, look_.shadowMapSize, look_.shadowMapSize, 0,
                         GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!g.shadowFbo) glGenFramebuffers(1, &g.shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        g.shadowSize = look_.shadowMapSize;
    }
    // The sun looks down on a square around the ground ahead of the camera, where the racers are.
    const float half = look_.shadowReach * 0.5f;
    Vector3 centre = f.eye + f.forward * (half * 0.6f);
    Vector3 d = f.sky.sunDirection;
    Quaternion q = Quaternion::LookRotation(-d, std::abs(d.y) > 0.99f ? Vector3::forward() : Vector3::up());
    Vector3 eye = centre + d * 300.0f;
    // Whole texels of movement only, so shadow edges do not crawl as the camera moves.
    Mat4 view = Mat4::view(eye, q);
    const float texel = 2 * half / static_cast<float>(g.shadowSize);
    view.at(0, 3) = std::round(view.at(0, 3) / texel) * texel;
    view.at(1, 3) = std::round(view.at(1, 3) / texel) * texel;
    f.shadowVP = Mat4::orthographic(half, half, 1.0f, 600.0f) * view;
    Frustum volume(f.shadowVP);

    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, g.shadowSize, g.shadowSize);
    glEnable(GL_DEPTH_TEST);
    clear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(g.depth);
    glUniformMatrix4fv(g.at(g.depth, "uViewProj"), 1, GL_FALSE, f.shadowVP.data());
    GLint uModel = g.at(g.depth, "uModel");
    // A model casts from its coarsest copy that keeps within a texel of the map, the sun never seeing the
    // faces that turn away from it on a closed one.
    const float shadowTexel = texel * look_.shadowLodTexels;
    FaceCulling culling;
    // A caster draws only where its shadow can land in the camera's view: its box swept along the sun's
    // rays down to a little below its foot must meet the view volume (a racer behind the camera, a tree
    // off to the side cast nothing that is seen).
    Frustum seen(f.viewProj);
    const Vector3 perMetre = d * (-1.0f / std::max(d.y, 0.15f));  // along a ray, per metre it falls
    auto shadowSeen = [&](const Box& b) {
        const Vector3 end = perMetre * (b.hi.y - b.lo.y + kShadowBelow);
        Box swept = b;
        swept.add(b.lo + end);
        swept.add(b.hi + end);
        return seen.visible(swept.lo, swept.hi);
    };
    for (const Frame::Item& it : f.items) {
        if (!it.casts || !volume.visible(it.worldBox.lo, it.worldBox.hi) || !shadowSeen(it.worldBox)) continue;
        culling.set(!it.backFaces);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, it.model.data());
        glBindVertexArray(it.buffers->vao);
        auto draw = [&](const Batch& b) {
            drawRange(b.first, b.count);
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int>(b.count / 3);
        };
        // A long mesh (a fence line, a wall) casts only from its pieces inside the sun's square.
        if (it.batches) {
            for (const Batch& b : *it.batches) {
                Box wb = b.box.transformed(it.model);
                if (volume.visible(wb.lo, wb.hi) && shadowSeen(wb)) draw(b);
            }
        } else {
            draw(it.detail(shadowTexel));
        }
    }
    culling.set(false);
    glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
    glViewport(0, 0, f.width, f.height);
}

void Renderer::worldPass(Frame& f) {
    Gpu& g = *gpu_;
    glUseProgram(g.world);
    auto loc = [&](const char* n) { return g.at(g.world, n); };
    glUniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, f.viewProj.data());
    glUniformMatrix4fv(loc("uShadowVP"), 1, GL_FALSE, f.shadowVP.data());
    glUniform3f(loc("uSunDir"), f.sky.sunDirection.x, f.sky.sunDirection.y, f.sky.sunDirection.z);
    glUniform3f(loc("uSunColor"), f.sunColor.x, f.sunColor.y, f.sunColor.z);
    float light = f.weather ? f.weather->light : 1.0f;
    glUniform3f(loc("uSkyAmbient"), f.env.skyAmbient.r * light, f.env.skyAmbient.g * light, f.env.skyAmbient.b * light);
    glUniform3f(loc("uGroundAmbient"), f.env.groundAmbient.r * light, f.env.groundAmbient.g * light,
                f.env.groundAmbient.b * light);
    glUniform3f(loc("uFogColor"), f.fog.r, f.fog.g, f.fog.b);
    glUniform1f(loc("uFogDensity"), f.fogDensity);
    glUniform3f(loc("uEye"), f.eye.x, f.eye.y, f.eye.z);
    glUniform1f(loc("uTime"), f.time);
    glUniform1f(loc("uSnow"), f.snow ? 1.0f : 0.0f);
    glUniform1i(loc("uShadows"), shadows && g.shadowTex ? 1 : 0);
    glUniform2f(loc("uShadowTexel"), g.shadowSize ? 1.0f / static_cast<float>(g.shadowSize) : 0.0f,
                g.shadowSize ? 1.0f / static_cast<float>(g.shadowSize) : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glUniform1i(loc("uShadowMap"), 0);
    const GLint uModel = loc("uModel"), uColor = loc("uColor"), uLook = loc("uLook");
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    Frustum volume(f.viewProj);
    // Nearest first, so the depth test saves shading what lies behind.
    std::vector<std::pair<float, const Frame::Item*>> order;
    order.reserve(f.items.size());
    for (const Frame::Item& it : f.items) order.emplace_back(it.worldBox.distance(f.eye), &it);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Beyond where the fog is all but solid nothing needs drawing.
    const float fogEnd = f.fogDensity > 0 ? 2.2f / f.fogDensity : 1e9f;
    // Skid marks lie on the ground and let it show through: blended over everything opaque, once that is drawn.
    std::stable_partition(order.begin(), order.end(),
                          [](const auto& o) { return o.second->look != RenderLook::Look::Skid; });
    bool blending = false;
    FaceCulling culling;
    // The width of a pixel of the scene one metre ahead: a model far off is drawn from a coarser copy.
    const float pixelAtOneMetre = 2.0f * f.tanY / static_cast<float>(f.height) * look_.modelLodPixels;
    for (auto [distance, item] : order) {
        const Frame::Item& it = *item;
        if (it.seeThrough) continue;
        if (it.look == RenderLook::Look::Skid && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -2.0f);
        }
        if (distance > fogEnd || !volume.visible(it.worldBox.lo, it.worldBox.hi)) {
            ++stats_.culled;
            continue;
        }
        ++stats_.objects;
        glUniformMatrix4fv(uModel, 1, GL_FALSE, it.model.data());
        Color c = it.color;
        if (it.look == RenderLook::Look::Ground) c = f.snow ? f.env.ground : Color::Lerp(it.color, f.env.ground, 0.55f);
        if (it.look == RenderLook::Look::Skid && f.env.hasSkid) c = f.env.skid;
        glUniform4f(uColor, c.r, c.g, c.b, c.a);
        int lookId = static_cast<int>(it.look);
        glUniform1i(uLook, lookId);
        auto draw = [&](const Batch& b) {
            drawRange(b.first, b.count);
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int>(b.count / 3);
        };
        culling.set(!it.backFaces);
        if (it.land) {
            drawLand(*it.land, it.buffers->vao, it.model, f.eye, volume, fogEnd, look_.lodSteps, stats_);
            continue;
        }
        glBindVertexArray(it.buffers->vao);
        if (it.batches) {
            for (const Batch& b : *it.batches) {
                Box wb = b.box.transformed(it.model);
                if (wb.distance(f.eye) > fogEnd || !volume.visible(wb.lo, wb.hi)) {
                    ++stats_.culled;
                    continue;
                }
                draw(b);
            }
        } else {
            draw(it.detail(distance * pixelAtOneMetre));
        }
    }
    culling.set(false);
    if (blending) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void Renderer::seeThroughPass(const Frame& f) {
    Gpu& g = *gpu_;
    Frustum volume(f.viewProj);
    std::vector<std::pair<float, const Frame::Item*>> order;
    for (const Frame::Item& it : f.items)
        if (it.seeThrough && volume.visible(it.worldBox.lo, it.worldBox.hi))
            order.emplace_back(it.worldBox.distance(f.eye), &it);
    if (order.empty()) return;
    // Farthest first, over the finished world and sky. Each lays down its own depth before it is blended, so
    // only its nearest surface shows, not its insides one over another.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    glUseProgram(g.world);
    const GLint uModel = glGetUniformLocation(g.world, "uModel"), uColor = glGetUniformLocation(g.world, "uColor");
    glUniform1i(glGetUniformLocation(g.world, "uLook"), 8);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto [distance, item] : order) {
        const Frame::Item& it = *item;
        glUniformMatrix4fv(uModel, 1, GL_FALSE, it.model.data());
        glUniform4f(uColor, it.color.r, it.color.g, it.color.b, it.color.a);
        glBindVertexArray(it.buffers->vao);
        auto draw = [&] {
            auto one = [&](const Batch& b) {
                drawRange(b.first, b.count);
                ++stats_.drawCalls;
                stats_.triangles += static_cast<int>(b.count / 3);
            };
            if (it.batches)
                for (const Batch& b : *it.batches) one(b);
            else
                one(it.single);
        };
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        draw();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        draw();
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::updateParticles(Frame& f) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const float dt = f.dt;
    // Emitters on objects: dust, flames. Each keeps the fraction of a particle it owes.
    std::map<const void*, float> carry;
    for (const ParticleSystem* ps : f.emitters) {
        if (!ps->isPlaying() || !ps->emissionEnabled || ps->emissionRate <= 0) continue;
        float owed = emitCarry_[ps] + ps->emissionRate * dt;
        Vector3 at = ps->transform().position();
        Color c = ps->startColor;
        if (c == Color::white()) c = f.snow ? Color{0.95f, 0.97f, 1.0f, 0.8f} : Color{0.45f, 0.35f, 0.24f, 0.8f};
        // Whole particles now, the fraction carried to the next frame.
        const int due = static_cast<int>(owed);
        owed -= static_cast<float>(due);
        for (int k = 0; k < due; ++k)
            particles_.push_back({at + Vector3{u(rng_), u(rng_), u(rng_)} * 0.15f,
                                  Vector3{u(rng_) * 1.2f, 1.0f + u(rng_) * 0.6f, u(rng_) * 1.2f}, c,
                                  0.35f * std::max(0.3f, ps->startSize), 0, 0.9f + 0.3f * u(rng_), false});
        carry[ps] = owed;
    }
    emitCarry_ = std::move(carry);
    // Weather falls around the eye.
    if (f.weather && f.weather->perSecond > 0) {
        const RenderLook::Weather& w = *f.weather;
        weatherCarry_ += w.perSecond * dt;
        const float life = std::min(w.radius / std::max(w.fall, 0.1f), 4.0f);
        const int due = static_cast<int>(weatherCarry_);
        weatherCarry_ -= static_cast<float>(due);
        for (int k = 0; k < due; ++k) {
            Vector3 p = f.eye + f.forward * (w.radius * 0.6f) +
                        Vector3{u(rng_) * w.radius, w.radius * (0.2f + 0.5f * u(rng_)), u(rng_) * w.radius};
            Vector3 v{u(rng_) * w.fall * 0.08f, -w.fall, u(rng_) * w.fall * 0.08f};
            particles_.push_back({p, v, w.particle, w.width, 0, life, w.length > w.width * 2});
        }
        if (particles_.size() > 20000) particles_.erase(particles_.begin(), particles_.begin() + 5000);
    } else {
        weatherCarry_ = 0;
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
        if (!p.streak) p.velocity = p.velocity * (1.0f - std::min(1.0f, 1.5f * dt));
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void Renderer::effectsPass(Frame& f) {
    Gpu& g = *gpu_;
    updateParticles(f);
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    auto quad = [&](Vector3 c, Vector3 a, Vector3 b, Color col) {
        auto base = static_cast<std::uint32_t>(v.size());
        v.push_back(vertex(c - a - b, Vector3::up(), col, {0, 0}));
        v.push_back(vertex(c + a - b, Vector3::up(), col, {1, 0}));
        v.push_back(vertex(c - a + b, Vector3::up(), col, {0, 1}));
        v.push_back(vertex(c + a + b, Vector3::up(), col, {1, 1}));
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    };
    const float visible2 = 120.0f * 120.0f;
    for (const Particle& p : particles_) {
        Vector3 rel = p.position - f.eye;
        if (rel.sqrMagnitude() > visible2 || Vector3::Dot(rel, f.forward) < 0.3f) continue;
        Color c = p.color;
        c.a *= 1.0f - p.age / p.life;
        if (p.streak) {
            Vector3 along = p.velocity.normalized() * (f.weather ? f.weather->length * 0.5f : 0.3f);
            quad(p.position, f.right * p.size, along, c);
        } else {
            float s = p.size * (1.0f + p.age * 1.5f);
            quad(p.position, f.right * s, f.up * s, c);
        }
    }
    const auto particleIndices = static_cast<std::uint32_t>(idx.size());
    for (const Frame::Lamp& l : f.lamps) {
        quad(l.position, f.right * l.size, f.up * l.size, l.color);
        Color halo = l.color;
        halo.r *= 0.35f, halo.g *= 0.35f, halo.b *= 0.35f;
        quad(l.position, f.right * l.size * 3.0f, f.up * l.size * 3.0f, halo);
    }
    if (idx.empty()) return;
    g.dynamic.make(v, idx, GL_STREAM_DRAW);
    glUseProgram(g.world);
    Mat4 identity;
    glUniformMatrix4fv(g.at(g.world, "uModel"), 1, GL_FALSE, identity.data());
    glUniform4f(g.at(g.world, "uColor"), 1, 1, 1, 1);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(g.dynamic.vao);
    if (particleIndices > 0) {
        glUniform1i(g.at(g.world, "uLook"), 7);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawRange(0, particleIndices);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(particleIndices / 3);
    }
    if (idx.size() > particleIndices) {
        glUniform1i(g.at(g.world, "uLook"), 6);
        glBlendFunc(GL_ONE, GL_ONE);
        drawRange(particleIndices, static_cast<std::uint32_t>(idx.size()) - particleIndices);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>((idx.size() - particleIndices) / 3);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

bool Renderer::useSceneTarget(Frame& f) {
    Gpu& g = *gpu_;
    const float scale = std::clamp(renderScale, 0.25f, 1.0f);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.height) * scale)));
    if (w >= f.width && h >= f.height) return false;
    if (!g.sceneFbo) {
        glGenFramebuffers(1, &g.sceneFbo);
        glGenTextures(1, &g.sceneColor);
        glGenRenderbuffers(1, &g.sceneDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
    if (w != g.sceneWidth || h != g.sceneHeight) {
        // A texture, not a blit's source: a blit makes a software driver finish the scene before it returns,
        // while sampling it in a draw only queues the work behind the scene.
        glBindTexture(GL_TEXTURE_2D, g.sceneColor);
        {
            DriverTime::Scope driver;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, g.sceneDepth);
        {
            DriverTime::Scope driver;
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.sceneDepth);
        g.sceneWidth = w;
        g.sceneHeight = h;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Cannot happen on a GL 3.3 driver; drawing at full size is the safe way on.
            Debug::LogError("renderer: no framebuffer for a scaled scene; drawing at full size");
            renderScale = 1;
            glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
            return false;
        }
    }
    f.framebuffer = g.sceneFbo;
    f.width = w;
    f.height = h;
    glViewport(0, 0, w, h);
    return true;
}

RenderStats Renderer::draw(Engine& engine, int width, int height, unsigned target) {
    const auto t0 = std::chrono::steady_clock::now();
    DriverTime::Stretch stretch;
    stats_ = {};
    Frame f;
    f.width = std::max(1, width);
    f.height = std::max(1, height);
    f.dt = engine.clock().deltaTime;
    f.time = static_cast<float>(engine.clock().time);
    collect(engine, f);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (!f.camera) {
        // Nothing looks at the scene (a menu without a camera): a plain dark screen.
        glClearColor(0.08f, 0.09f, 0.1f, 1);
        clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view_ = {};
        stats_.collect = stretch.lap();
        stats_.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return stats_;
    }
    const Transform& ct = f.camera->transform();
    f.eye = ct.position();
    Quaternion q = ct.rotation();
    f.forward = q * Vector3::forward();
    f.right = q * Vector3::right();
    f.up = q * Vector3::up();
    const float aspect = static_cast<float>(f.width) / static_cast<float>(f.height);
    f.tanY = std::tan(f.camera->fieldOfView * 3.14159265f / 360.0f);
    f.tanX = f.tanY * aspect;
    f.view = Mat4::view(f.eye, q);
    f.proj = Mat4::perspective(f.camera->fieldOfView, aspect, std::max(0.05f, f.camera->nearClipPlane),
                               std::max(f.camera->nearClipPlane + 1.0f, f.camera->farClipPlane));
    f.viewProj = f.proj * f.view;
    view_ = {true, f.viewProj, f.eye, f.width, f.height};
    f.framebuffer = target;
    const bool scaled = useSceneTarget(f);

    const RenderSettings& rs = engine.activeScene().system<RenderSettings>();
    f.sky = look_.sky(rs.skybox);
    f.env = look_.environment(rs.environment);
    f.snow = rs.environment == "snow";
    f.weather = look_.weather(rs.weather);
    const float light = f.weather ? f.weather->light : 1.0f;
    f.sunColor = Vector3{f.sky.sunColor.r, f.sky.sunColor.g, f.sky.sunColor.b} * (f.sky.sunIntensity * light);
    f.fog = {f.sky.horizon.r * f.env.fogTint.r, f.sky.horizon.g * f.env.fogTint.g, f.sky.horizon.b * f.env.fogTint.b};
    if (f.weather) f.fog = Color::Lerp(f.fog, Color{0.62f, 0.64f, 0.66f}, 0.35f);
    f.fogDensity = f.sky.fogDensity * (f.weather ? f.weather->fogScale : 1.0f);

    glClearColor(f.fog.r, f.fog.g, f.fog.b, 1);
    glDepthMask(GL_TRUE);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The passes' split is this thread's CPU time: a software driver's waits are not ours to cut.
    stats_.collect = stretch.lap();
    shadowPass(f);
    stats_.shadow = stretch.lap();
    worldPass(f);
    drawSky(f);
    seeThroughPass(f);
    stats_.world = stretch.lap();
    effectsPass(f);
    stats_.effects = stretch.lap();
    glBindVertexArray(0);
    if (scaled) {
        // Scaled up with a linear filter: soft rather than blocky.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, view_.width, view_.height);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(gpu_->upscale);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gpu_->sceneColor);
        glBindVertexArray(gpu_->emptyVao);
        drawArrays(GL_TRIANGLE_STRIP, 4);
        glBindVertexArray(0);
        ++stats_.drawCalls;
        stats_.triangles += 2;
        stats_.scale = stretch.lap();
    }

    stats_.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return stats_;
}

}  // namespace eng


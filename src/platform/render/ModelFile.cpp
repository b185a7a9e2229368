// glTF files are read with tinygltf (the Debian shared library; its implementation is compiled there), then
// every triangle primitive of the default scene's nodes becomes a ModelPart. Accessors are bounds-checked
// here against their buffer views, since a damaged file must give an error, never a read past a buffer.
// glTF is right-handed with X to the model's left; the engine's X is to the right, so X is negated on
// positions, normals and node transforms (M' = F M F with F = diag(−1, 1, 1)).
#include "platform/render/ModelFile.hpp"

#include <cmath>
#include <cstring>

#include <tiny_gltf.h>

#include "platform/render/ModelError.hpp"

namespace eng {

namespace {

// Throws, so the code after a check can count on what was tested without an else branch.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
    throw ModelError(file.string() + ": " + what);
}

// Reads component `c` of element `i` of an accessor as a float (normalised integers scaled to 0..1).
class AccessorReader {
public:
    // Checks the whole chain from accessor to buffer view to buffer once, so that `get` and
    // `index` can read without testing bounds. They rely on the caller to keep `i` below `count()`
    // and `c` below `components()`. `what` names the attribute in error messages.
    AccessorReader(const tinygltf::Model& m, int index, const std::filesystem::path& file, const char* what)
        : file_(file), what_(what) {
        if (index < 0 || index >= static_cast<int>(m.accessors.size())) bad("refers to a missing accessor");
        const tinygltf::Accessor& a = m.accessors[index];
        if (a.sparse.isSparse) bad("uses a sparse accessor, which is not supported");
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) bad("has no buffer view");
        const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) bad("refers to a missing buffer");
        const std::vector<unsigned char>& data = m.buffers[v.buffer].data;
        components_ = tinygltf::GetNumComponentsInType(a.type);
        componentSize_ = tinygltf::GetComponentSizeInBytes(a.componentType);
        if (components_ <= 0 || componentSize_ <= 0) bad("has an unknown element type");
        const std::size_t element = static_cast<std::size_t>(components_) * componentSize_;
        // A stride of 0 means that the elements are packed end to end. Interleaved data has a
        // larger one: a float position and normal per vertex give 24 bytes, of which each element
        // takes 12.
        stride_ = v.byteStride ? v.byteStride : element;
        if (stride_ < element) bad("has a stride shorter than its elements");
        count_ = a.count;
        const std::size_t start = v.byteOffset + a.byteOffset;
        // The offset is tested first, so the subtraction cannot wrap below zero.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) bad("runs past its buffer");
        if (count_ > 0) {
            // The last element needs only its own bytes, not a full stride. Three normals at
            // offset 12 with stride 24 need 12 + 2 × 24 + 12 = 72 bytes, exactly what an
            // interleaved view of three vertices holds. An empty accessor is left out because
            // `count_ - 1` would wrap.
            const std::size_t need = a.byteOffset + (count_ - 1) * stride_ + element;
            // The last test catches a count so large that the product above wrapped round to a
            // small number. The divisor is not zero, since the stride is at least one element
            // long.
            if (a.byteOffset > v.byteLength || need > v.byteLength || (count_ - 1) > (SIZE_MAX - element) / stride_)
                bad("runs past its buffer view");
        }
        base_ = data.data() + start;
        type_ = a.componentType;
        normalized_ = a.normalized;
    }

    std::size_t count() const { return count_; }
    int components() const { return components_; }

    // Copies the bytes out with `memcpy` because the address need not be aligned for the type.
    // Normalised signed values land in −1..1: a byte of −128 would give about −1.008 and is held
    // to −1. Unsigned 32-bit values are converted without scaling.
    float get(std::size_t i, int c) const {
        const unsigned char* p = base_ + i * stride_ + static_cast<std::size_t>(c) * componentSize_;
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; std::memcpy(&f, p, 4); return f; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized_ ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { std::uint16_t u; std::memcpy(&u, p, 2); return normalized_ ? u / 65535.0f : u; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { std::uint32_t u; std::memcpy(&u, p, 4); return static_cast<float>(u); }
            case TINYGLTF_COMPONENT_TYPE_BYTE: { std::int8_t s; std::memcpy(&s, p, 1); return normalized_ ? std::max(s / 127.0f, -1.0f) : s; }
            case TINYGLTF_COMPONENT_TYPE_SHORT: { std::int16_t s; std::memcpy(&s, p, 2); return normalized_ ? std::max(s / 32767.0f, -1.0f) : s; }
            default: return 0.0f;
        }
    }

    // Kept apart from `get` because a float holds whole numbers exactly only up to 2^24: index
    // 16777217 would come back as 16777216 and pick another vertex.
    std::uint32_t index(std::size_t i) const {
        const unsigned char* p = base_ + i * stride_;
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { std::uint16_t u; std::memcpy(&u, p, 2); return u; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { std::uint32_t u; std::memcpy(&u, p, 4); return u; }
            default: bad("indices must be unsigned integers");
        }
    }

private:
    [[noreturn]] void bad(const std::string& why) const { fail(file_, std::string(what_) + " " + why); }

    // A reference, so the path must outlive the reader.
    const std::filesystem::path& file_;
    const char* what_;
    // Points into the tinygltf model's buffer, which must stay alive and unchanged while the
    // reader is in use.
    const unsigned char* base_ = nullptr;
    std::size_t stride_ = 0;
    std::size_t count_ = 0;
    int components_ = 0;
    int componentSize_ = 0;
    int type_ = 0;
    bool normalized_ = false;
};

// Negates the first row and the first column, which is F M F written out. A translation of (2, 0,
// 0) becomes (−2, 0, 0), while a scale along X keeps its sign.
Matrix4 mirrored(const Matrix4& a) {
    Matrix4 r = a;
    for (int i = 0; i < 4; ++i) {
        r.at(0, i) = -r.at(0, i);
        r.at(i, 0) = -r.at(i, 0);
    }
    return r;  // both negations hit (0,0), which therefore keeps its sign
}

Matrix4 nodeMatrix(const tinygltf::Node& n) {
    Matrix4 m;
    // A full matrix takes precedence over separate translation, rotation and scale. glTF stores it
    // column by column, as `Matrix4` does, so the numbers are copied in order.
    if (n.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[i]);
    } else {
        Vector3 t, s{1, 1, 1};
        Quaternion q;
        if (n.translation.size() == 3) t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
        if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
        // Normalised because `TRS` turns the axes with this quaternion and expects them to keep
        // their length; the file's rounded numbers may be slightly off.
        if (n.rotation.size() == 4)
            q = Quaternion{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])}.normalized();
        m = Matrix4::TRS(t, q, s);
    }
    return mirrored(m);
}

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A primitive without a material, or with a factor that is not four numbers, gets white, which
// leaves vertex colours unchanged when multiplied.
Color baseColor(const tinygltf::Model& m, int material) {
    if (material < 0 || material >= static_cast<int>(m.materials.size())) return Color::white();
    const std::vector<double>& f = m.materials[material].pbrMetallicRoughness.baseColorFactor;
    if (f.size() != 4) return Color::white();
    return {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
}

// Turns one primitive into a part with positions, normals and colours of equal length and an index
// list in threes. The positions come first, because their count `n` is what the indices, normals
// and colours are checked against. The node's name, index and matrix are left for `load` to fill
// in.
ModelPart readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, const std::filesystem::path& file) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES)
        fail(file, "a mesh primitive is not a triangle list (mode " + std::to_string(prim.mode) + ")");
    // Gives the accessor's index, or −1 when the primitive lacks the attribute.
    auto attribute = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    const int positionIndex = attribute("POSITION");
    if (positionIndex < 0) fail(file, "a mesh primitive has no POSITION attribute");
    ModelPart part;
    AccessorReader pos(m, positionIndex, file, "POSITION");
    if (pos.components() != 3) fail(file, "POSITION must be three numbers per vertex");
    const std::size_t n = pos.count();
    part.positions.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        part.positions[i] = {-pos.get(i, 0), pos.get(i, 1), pos.get(i, 2)};
        // A NaN or infinity let through here would spread into the computed normals and the
        // model's box.
        if (!finite(part.positions[i])) fail(file, "POSITION holds a number that is not finite");
    }

    if (prim.indices >= 0) {
        AccessorReader idx(m, prim.indices, file, "indices");
        if (idx.components() != 1) fail(file, "indices must be one number each");
        part.indices.resize(idx.count());
        for (std::size_t i = 0; i < idx.count(); ++i) {
            part.indices[i] = idx.index(i);
            // The flat normals below use these indices to address `positions` and `normals`
            // directly, so each one must be below `n`.
            if (part.indices[i] >= n) fail(file, "an index points past the vertices");
        }
    } else {
        // Without indices the vertices are taken in order, three to a triangle; writing that order
        // out gives each part an index list.
        part.indices.resize(n);
        for (std::size_t i = 0; i < n; ++i) part.indices[i] = static_cast<std::uint32_t>(i);
    }
    if (part.indices.size() % 3 != 0) fail(file, "a triangle list whose index count is not a multiple of three");

    const int normalIndex = attribute("NORMAL");
    if (normalIndex >= 0) {
        AccessorReader nor(m, normalIndex, file, "NORMAL");
        if (nor.components() != 3 || nor.count() != n) fail(file, "NORMAL must be three numbers per vertex");
        part.normals.resize(n);
        // Only X changes sign, as with the positions. The lengths are kept as the file gives them.
        for (std::size_t i = 0; i < n; ++i) part.normals[i] = {-nor.get(i, 0), nor.get(i, 1), nor.get(i, 2)};
    } else {
        // No normals: each vertex takes the face normal of the last triangle that uses it (flat look).
        part.normals.assign(n, Vector3{0, 1, 0});
        for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
            Vector3 a = part.positions[part.indices[t]], b = part.positions[part.indices[t + 1]],
                    c = part.positions[part.indices[t + 2]];
            // Mirrored space: the file's counter-clockwise order now reads clockwise, hence (c−a)×(b−a).
            Vector3 f = Vector3::Cross(c - a, b - a);
            // The length test keeps a triangle without area from dividing by zero. For the file's
            // triangle (0,0,0), (1,0,0), (0,1,0), which faces +Z, b becomes (−1,0,0) and the cross
            // product is (0,0,1), so it still faces +Z.
            float len = f.magnitude();
            if (len > 0) f = f / len;
            for (int k = 0; k < 3; ++k) part.normals[part.indices[t + k]] = f;
        }
    }

    const Color base = baseColor(m, prim.material);
    const int colorIndex = attribute("COLOR_0");
    // The material's colour stands for all vertices unless the file has colours per vertex, which
    // are then multiplied by it: 0.5 red under a factor of 0.8 gives 0.4.
    part.colors.assign(n, base);
    if (colorIndex >= 0) {
        AccessorReader col(m, colorIndex, file, "COLOR_0");
        if ((col.components() != 3 && col.components() != 4) || col.count() != n)
            fail(file, "COLOR_0 must be three or four numbers per vertex");
        for (std::size_t i = 0; i < n; ++i) {
            // Three-number colours carry no alpha and count as opaque before the material's alpha
            // is applied.
            Color c{col.get(i, 0), col.get(i, 1), col.get(i, 2), col.components() == 4 ? col.get(i, 3) : 1.0f};
            part.colors[i] = {c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a};
        }
    }
    return part;
}

}  // namespace

// Parses the file, picks the root nodes, then walks the node tree, adding a `ModelNode` for each
// node reached and a `ModelPart` for each primitive of its mesh. Problems found on the way are
// thrown as `ModelError`, so a caller does not get a half-filled model.
Model ModelFile::load(const std::filesystem::path& file, std::string name) {
    std::error_code ec;
    // With `ec` the test does not throw its own filesystem error, so a path that cannot be
    // examined also ends as a `ModelError`.
    if (!std::filesystem::is_regular_file(file, ec)) fail(file, "no such model file");
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string error, warning;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&m, &error, &warning, file.string())
                           : loader.LoadASCIIFromFile(&m, &error, &warning, file.string());
    if (!ok) fail(file, "not a usable glTF file (" + (error.empty() ? std::string("unknown error") : error) + ")");

    Model model;
    model.name = std::move(name);
    // A file that names no default scene uses its first one.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    std::vector<int> roots;
    if (sceneIndex < static_cast<int>(m.scenes.size())) {
        roots = m.scenes[sceneIndex].nodes;
    } else {
        // No scene: every node that nobody lists as a child is a root.
        std::vector<bool> child(m.nodes.size(), false);
        // Child numbers out of range are passed over here, since they would index past `child`;
        // the walk below rejects those it reaches.
        for (const tinygltf::Node& n : m.nodes)
            for (int c : n.children)
                if (c >= 0 && c < static_cast<int>(m.nodes.size())) child[c] = true;
        for (std::size_t i = 0; i < m.nodes.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
    }

    // Depth-first from the roots; a node met twice (a cycle or shared child) is an error.
    std::vector<bool> seen(m.nodes.size(), false);
    // `node` counts in the file's node list, but `parent` counts in `model.nodes`, whose order is
    // that of the walk; −1 marks a root.
    struct Pending { int node; int parent; Matrix4 parentMatrix; };
    std::vector<Pending> stack;
    // Pushed in reverse, so that the stack gives them back in the file's order: for roots 0 and 3,
    // node 0 and all below it come before node 3.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1, Matrix4::identity()});
    while (!stack.empty()) {
        // A copy, because the entry is popped at once and later pushes may move the stack's
        // storage.
        Pending p = stack.back();
        stack.pop_back();
        if (p.node < 0 || p.node >= static_cast<int>(m.nodes.size())) fail(file, "refers to a missing node");
        // This check also ends the walk on a cycle, which would otherwise go on for ever.
        if (seen[p.node]) fail(file, "a node is reached twice in the node tree");
        seen[p.node] = true;
        const tinygltf::Node& n = m.nodes[p.node];
        // Taken before the node is added, so it is the node's own place in the list. Parents are
        // added before their children, and a node's parent index is therefore below its own.
        const int index = static_cast<int>(model.nodes.size());
        model.nodes.push_back({n.name, p.parent, nodeMatrix(n)});
        // The parent's matrix already holds all the transforms above it, so the product takes the
        // node's vertices straight to model space. Both factors are mirrored, and the two flips
        // between them cancel: F P F · F N F = F P N F.
        const Matrix4 matrix = p.parentMatrix * model.nodes.back().local;
        if (n.mesh >= 0) {
            if (n.mesh >= static_cast<int>(m.meshes.size())) fail(file, "a node refers to a missing mesh");
            // A mesh used by several nodes is read again for each, giving parts with their own
            // vertices and matrix.
            for (const tinygltf::Primitive& prim : m.meshes[n.mesh].primitives) {
                ModelPart part = readPrimitive(m, prim, file);
                part.node = n.name;
                part.nodeIndex = index;
                part.matrix = matrix;
                model.parts.push_back(std::move(part));
            }
        }
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back({*c, index, matrix});
    }
    if (model.parts.empty()) fail(file, "holds no triangle mesh");
    // Runs last, since the box needs the finished parts and their matrices.
    model.updateBounds();
    return model;
}

}  // namespace eng

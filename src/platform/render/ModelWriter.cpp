// Engine space is mirrored in X against glTF's (see ModelFile.cpp), so positions, normals and node
// transforms are mirrored back on writing. All vertex data goes into one buffer; each part gets its own
// buffer views so a file stays easy to read in any glTF viewer.
#include "platform/render/ModelWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tiny_gltf.h>

#include "platform/render/ModelError.hpp"

namespace eng {

namespace {

// Gathers the glTF document piece by piece. Views, accessors and meshes refer to each other by
// index, so each method appends its item and returns that item's index. Buffer 0 must exist before
// the first call to view.
struct Builder {
    tinygltf::Model gltf;

    // Appends the raw bytes of `data` to buffer 0. Padding to a multiple of 4 comes first, because
    // glTF wants offsets aligned to the component size: after three 16-bit indices (6 bytes) the
    // next view starts at 8. The padding belongs to no view.
    template <class T>
    int view(const std::vector<T>& data, int target) {
        std::vector<unsigned char>& buf = gltf.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buf.size();
        v.byteLength = data.size() * sizeof(T);
        v.target = target;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        buf.insert(buf.end(), bytes, bytes + v.byteLength);
        gltf.bufferViews.push_back(v);
        return static_cast<int>(gltf.bufferViews.size()) - 1;
    }

    int accessor(int view, int componentType, int type, std::size_t count, bool normalized = false) {
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        a.normalized = normalized;
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size()) - 1;
    }

    int mesh(const ModelPart& p) {
        std::vector<float> pos, nor;
        std::vector<std::uint8_t> col;
        // glTF requires bounds on positions. They start inside out so the first vertex sets both,
        // and they are taken from the mirrored values: x from 1 to 3 is stored as -3 to -1.
        std::vector<double> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
        for (std::size_t i = 0; i < p.positions.size(); ++i) {
            const float v[3] = {-p.positions[i].x, p.positions[i].y, p.positions[i].z};
            for (int k = 0; k < 3; ++k) {
                pos.push_back(v[k]);
                lo[k] = std::min(lo[k], double(v[k]));
                hi[k] = std::max(hi[k], double(v[k]));
            }
            // Missing normals and colours are filled in, since all attributes of a primitive must
            // have the same count.
            Vector3 n = i < p.normals.size() ? p.normals[i] : Vector3{0, 1, 0};
            nor.insert(nor.end(), {-n.x, n.y, n.z});
            Color c = i < p.colors.size() ? p.colors[i] : Color::white();
            // Clamped before rounding so the byte cannot wrap: 0.5 becomes 128 and 1.7 becomes
            // 255. The accessor is marked normalized, so readers map 0..255 back to 0..1.
            for (float f : {c.r, c.g, c.b, c.a})
                col.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)));
        }
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = 0;
        const std::size_t n = p.positions.size();
        prim.attributes["POSITION"] =
            accessor(view(pos, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        // back() is the position accessor only until the next accessor call, so the bounds must be
        // set here.
        gltf.accessors.back().minValues = lo;
        gltf.accessors.back().maxValues = hi;
        prim.attributes["NORMAL"] =
            accessor(view(nor, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        prim.attributes["COLOR_0"] = accessor(view(col, TINYGLTF_TARGET_ARRAY_BUFFER),
                                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, n, true);
        // With at most 65535 vertices the highest index is 65534, which fits 16 bits and stays
        // clear of 65535, the value glTF reserves. Index order is kept as it is: mirroring X
        // already turns the engine's front-outward winding into glTF's counter-clockwise one.
        if (n <= 65535) {
            std::vector<std::uint16_t> idx(p.indices.begin(), p.indices.end());
            prim.indices = accessor(view(idx, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, idx.size());
        } else {
            prim.indices = accessor(view(p.indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, p.indices.size());
        }
        tinygltf::Mesh mesh;
        mesh.name = p.node;
        mesh.primitives.push_back(prim);
        gltf.meshes.push_back(mesh);
        return static_cast<int>(gltf.meshes.size()) - 1;
    }
};

// Mirrors X on both sides of the transform by negating row 0 and column 0. The corner element is
// negated twice and so keeps its sign: an x scale of 3 stays 3, while an x translation of 2
// becomes -2.
std::vector<double> mirroredMatrix(const Matrix4& a) {
    Matrix4 r = a;
    for (int i = 0; i < 4; ++i) {
        r.at(0, i) = -r.at(0, i);
        r.at(i, 0) = -r.at(i, 0);
    }
    return std::vector<double>(r.m.begin(), r.m.end());
}

}  // namespace

// Writes the nodes first, in model order, so an index into Model::nodes is also the glTF node
// index; the parts then attach their meshes to them. A part is placed by its node's chain of
// transforms, and ModelPart::matrix is not written. The checks throw before the file is opened for
// writing.
void ModelWriter::write(const Model& model, const std::filesystem::path& file) {
    Builder b;
    b.gltf.asset.version = "2.0";
    b.gltf.asset.generator = "mudsnow modelgen";
    b.gltf.buffers.emplace_back();
    tinygltf::Material white;
    white.name = "vertex-colour";
    // White, because the vertex colours already hold the base colour and any other factor would
    // tint them again.
    white.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    white.pbrMetallicRoughness.metallicFactor = 0.0;
    white.pbrMetallicRoughness.roughnessFactor = 0.9;
    b.gltf.materials.push_back(white);

    tinygltf::Scene scene;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& n = model.nodes[i];
        tinygltf::Node node;
        node.name = n.name;
        // A node without a matrix is identity in glTF, so identity is left out.
        if (!(n.local == Matrix4::identity())) node.matrix = mirroredMatrix(n.local);
        b.gltf.nodes.push_back(node);
        if (n.parent < 0) scene.nodes.push_back(static_cast<int>(i));
        else if (n.parent < static_cast<int>(i)) b.gltf.nodes[n.parent].children.push_back(static_cast<int>(i));
        else throw ModelError(file.string() + ": a node's parent must come before it");
    }
    for (const ModelPart& p : model.parts) {
        if (p.nodeIndex < 0 || p.nodeIndex >= static_cast<int>(model.nodes.size()))
            throw ModelError(file.string() + ": part of node \"" + p.node + "\" has no node");
        tinygltf::Node& node = b.gltf.nodes[p.nodeIndex];
        const int mesh = b.mesh(p);
        if (node.mesh < 0) {
            node.mesh = mesh;
        } else {  // a second part on one node: a child node of its own with no transform
            tinygltf::Node extra;
            extra.name = p.node;
            extra.mesh = mesh;
            b.gltf.nodes.push_back(extra);
            // Looked up again by index, because the push_back above may have moved the nodes and
            // left `node` dangling. Extra nodes go after all the model's own, so the earlier
            // indices hold.
            b.gltf.nodes[p.nodeIndex].children.push_back(static_cast<int>(b.gltf.nodes.size()) - 1);
        }
    }
    // Rounds the length up to a multiple of 4, as the binary chunk of a .glb needs: 10 becomes 12,
    // and 12 stays.
    b.gltf.buffers[0].data.resize((b.gltf.buffers[0].data.size() + 3) / 4 * 4);
    b.gltf.scenes.push_back(scene);
    b.gltf.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, turn pretty printing off and choose binary output,
    // whatever extension `file` has.
    if (!writer.WriteGltfSceneToFile(&b.gltf, file.string(), true, true, false, true))
        throw ModelError(file.string() + ": could not be written");
}

}  // namespace eng

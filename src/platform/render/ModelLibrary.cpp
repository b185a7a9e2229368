/*
 * Turns model names into loaded models and keeps what it has read. A name enters through find,
 * which hands it to load and turns a ModelError into a logged, remembered nullptr. load takes a
 * whole file from files_, or cuts one node out of that file and keeps the cut in nodes_. Both maps
 * own their models through unique_ptr and nothing here erases an entry, so references given out
 * survive later inserts.
 */
#include "platform/render/ModelLibrary.hpp"

#include <algorithm>

#include "platform/core/Debug.hpp"
#include "platform/core/Paths.hpp"
#include "platform/render/ModelError.hpp"
#include "platform/render/ModelFile.hpp"

namespace eng {

namespace {

// Model names come from data files, so they are kept to plain file names: no folders, no climbing out.
bool plainName(std::string_view s) {
    if (s.empty() || s.size() > 100) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

struct SplitName {
    std::string file;
    std::string node;
};

// Cuts at the first '#': "bike03#WheelFront" gives "bike03" and "WheelFront". "bike03" and
// "bike03#" both leave the node empty, which load takes as the whole file.
SplitName split(std::string_view name) {
    const std::size_t hash = name.find('#');
    if (hash == std::string_view::npos) return {std::string(name), {}};
    return {std::string(name.substr(0, hash)), std::string(name.substr(hash + 1))};
}

}  // namespace

ModelLibrary::ModelLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
ModelLibrary::ModelLibrary() : ModelLibrary(Paths::content("models")) {}

// Only the part before '#' is checked, because the node never reaches the path; it is only
// compared with node names.
std::filesystem::path ModelLibrary::fileOf(std::string_view name) const {
    SplitName s = split(name);
    if (!plainName(s.file))
        throw ModelError("model name \"" + std::string(name) +
                         "\": expected a file name of letters, digits, '_' and '-' (then optionally #node)");
    return folder_ / (s.file + ".glb");
}

const Model& ModelLibrary::file(const std::string& fileName) {
    auto it = files_.find(fileName);
    if (it != files_.end()) return *it->second;
    // Loading comes before the insert, so a throw leaves no entry behind.
    auto model = std::make_unique<Model>(ModelFile::load(fileOf(fileName), fileName));
    return *files_.emplace(fileName, std::move(model)).first->second;
}

const Model& ModelLibrary::load(std::string_view name) {
    SplitName s = split(name);
    const std::filesystem::path path = fileOf(name);  // checks the name before anything is read
    if (s.node.empty()) return file(s.file);
    auto it = nodes_.find(name);
    if (it != nodes_.end()) return *it->second;
    const Model& whole = file(s.file);
    auto model = std::make_unique<Model>(subset(whole, s.node, std::string(name)));
    // An unknown node and a node with no mesh at or below it both come back without parts, so this
    // one test covers both.
    if (model->parts.empty()) throw ModelError(path.string() + ": has no node \"" + s.node + "\" with a mesh");
    return *nodes_.emplace(std::string(name), std::move(model)).first->second;
}

const Model* ModelLibrary::find(std::string_view name) {
    // Keyed by the full name, so a failed "bike03#Bell" does not block "bike03".
    if (failed_.count(name)) return nullptr;
    try {
        return &load(name);
    } catch (const ModelError& e) {
        Debug::LogError(std::string("model not drawn: ") + e.what());
        failed_.emplace(std::string(name), true);
        return nullptr;
    }
}

Model ModelLibrary::subset(const Model& whole, const std::string& node, const std::string& name) {
    Model m;
    m.name = name;
    // The whole tree is copied, so each part's nodeIndex and each parent index still fit.
    m.nodes = whole.nodes;
    int top = -1;
    for (std::size_t i = 0; i < whole.nodes.size(); ++i)
        if (whole.nodes[i].name == node) {
            top = static_cast<int>(i);
            break;
        }
    if (top < 0) return m;
    for (const ModelPart& p : whole.parts) {
        // Compose the transforms from the part's node up to (not including) the chosen node.
        Matrix4 matrix;
        int n = p.nodeIndex;
        while (n >= 0 && n != top) {
            // Parents multiply on the left: for a part on C under B under the chosen node, the
            // result is B.local * C.local.
            matrix = whole.nodes[n].local * matrix;
            n = whole.nodes[n].parent;
        }
        // The walk ran past a root, so this part does not hang below the chosen node.
        if (n != top) continue;
        ModelPart part = p;
        part.matrix = matrix;
        m.parts.push_back(std::move(part));
    }
    m.updateBounds();
    return m;
}

std::vector<std::string> ModelLibrary::namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty list instead of a throw.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".glb") names.push_back(entry.path().stem().string());
    // Directory order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace eng

#pragma once
/// The models a renderer draws, read lazily from data/models/<name>.glb the first time a MeshFilter names
/// them and kept for the rest of the run. A name may pick one node of a file, "bike03#WheelFront": that node
/// and what hangs below it, placed at the node's own origin, so a scene can hang a bike's wheel on the
/// object that spins it. Headless runs never make a library, so they never open a model file.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Model.hpp"

namespace eng {

class ModelLibrary {
public:
    /// Models from `folder` (by default the content folder's models/).
    explicit ModelLibrary(std::filesystem::path folder);
    ModelLibrary();

    /// The model of that name; throws ModelError naming the file when it is missing or damaged, or naming
    /// the node when the file has none of that name. The reference stays valid for the library's life.
    const Model& load(std::string_view name);
    /// As load(), but a failure is logged once (as an error naming the file) and gives nullptr from then on,
    /// so a renderer skips what it cannot draw and the game carries on.
    const Model* find(std::string_view name);
    /// The file a model name reads; throws ModelError for a name that is not a plain file name.
    std::filesystem::path fileOf(std::string_view name) const;

    const std::filesystem::path& folder() const { return folder_; }
    /// Models read so far (each file counted once, whatever nodes were asked of it).
    std::size_t filesRead() const { return files_.size(); }

    /// Every model file name in `folder` (without .glb), sorted.
    static std::vector<std::string> namesIn(const std::filesystem::path& folder);

private:
    const Model& file(const std::string& fileName);
    static Model subset(const Model& whole, const std::string& node, const std::string& name);

    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<Model>, std::less<>> files_;
    std::map<std::string, std::unique_ptr<Model>, std::less<>> nodes_;
    std::map<std::string, bool, std::less<>> failed_;
};

}  // namespace eng

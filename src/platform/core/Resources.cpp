/*
 * Finds resource files under the content folder and loads them as text or as parsed data. Both
 * loaders go through Find, so the check that a path stays inside the folder applies to each.
 */
#include "platform/core/Resources.hpp"

#include <fstream>
#include <sstream>

#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Paths.hpp"

namespace eng {

namespace fs = std::filesystem;

std::optional<fs::path> Resources::Find(std::string_view path) {
    fs::path root = Paths::contentDir() / "resources";
    auto inside = Paths::inside(root, path);
    if (!inside) {
        Debug::LogError("Resource refused (outside data/resources/): " + std::string(path));
        return std::nullopt;
    }
    std::error_code ec;
    // The exact name wins over the one with ".json" added, and a folder of that name does not
    // count. Passing ec makes a file system error read as not found instead of throwing.
    for (fs::path candidate : {*inside, fs::path(inside->string() + ".json")})
        if (fs::is_regular_file(candidate, ec)) return candidate;
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    // Binary mode keeps line endings as they are in the file.
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

DataFile Resources::LoadData(std::string_view path) {
    std::string name = "data/resources/" + std::string(path);
    auto file = Find(path);
    // Unlike LoadText, absence is an exception here.
    if (!file) throw DataError(name + ": resource missing or refused");
    return DataFile::loadPath(*file, name);
}

}  // namespace eng

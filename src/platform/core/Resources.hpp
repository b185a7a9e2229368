#pragma once
/// Resources by path inside data/resources/ ("Cars/Settings" finds data/resources/Cars/Settings.json or the
/// file of that exact name). Paths that leave the folder are refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class DataFile;

class Resources {
public:
    /// The file a resource path names, or nothing (with an error line) when it is refused or absent.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    /// The resource's text, or nothing when it is refused or absent.
    static std::optional<std::string> LoadText(std::string_view path);
    /// The resource as a data file; throws DataError naming the resource when it is refused, absent or damaged.
    static DataFile LoadData(std::string_view path);
};

}  // namespace eng

#pragma once
/// A fresh, empty data folder for this process while it lives (saves, analytics, replays), removed with
/// everything in it afterwards, and the data folder before it named again. For runs that must neither read
/// nor change the player's own save: a watched replay, a balance sweep's races, a test, a benchmark run.
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

class PrivateDataDir {
public:
    /// Throws std::runtime_error when no folder can be made: running on the player's own save instead
    /// would be the one thing this exists to prevent. `tag` goes into the folder's name.
    explicit PrivateDataDir(const std::string& tag = "run");
    ~PrivateDataDir();
    PrivateDataDir(const PrivateDataDir&) = delete;
    PrivateDataDir& operator=(const PrivateDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> before_;
};

}  // namespace eng

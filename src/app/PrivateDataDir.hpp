#pragma once
/// A fresh, empty data folder for this process while it lives (saves, analytics), removed afterwards.
/// For runs that must neither read nor change the player's own save.
#include <filesystem>
#include <optional>
#include <string>

class PrivateDataDir {
public:
    PrivateDataDir();
    ~PrivateDataDir();
    PrivateDataDir(const PrivateDataDir&) = delete;
    PrivateDataDir& operator=(const PrivateDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> before_;
};

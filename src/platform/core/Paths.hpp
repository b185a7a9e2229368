#pragma once
/// Where things live on disk: the player's data folder (saves, analytics) and the game's content folder
/// (data/: tracks, tuning, settings, resources).
#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

class Paths {
public:
    /// The player's data folder: $MUDSNOW_DATA_DIR, else $XDG_DATA_HOME/mudsnow, else ~/.local/share/mudsnow.
    /// Not created here; writers create it when they first write.
    static std::filesystem::path dataDir();
    /// The game's content folder (data/): $MUDSNOW_CONTENT_DIR, else the source tree's data/ folder.
    static std::filesystem::path contentDir();
    /// A file of the content folder by its relative path ("bikes.json", "tracks/1-01.json").
    static std::filesystem::path content(std::string_view relative);
    /// `relative` resolved inside `root`, or nothing when it is absolute or climbs out of `root`.
    static std::optional<std::filesystem::path> inside(const std::filesystem::path& root, std::string_view relative);
};

}  // namespace eng

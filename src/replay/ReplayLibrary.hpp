#pragma once
/// The replays kept in the player's data folder: the last races finished in the window (the oldest go once
/// there are more than `kKeep`), and for each level of each mode the best run, whose replay carries the path
/// a ghost rides. The index of best times lives in the preference store; the files beside it.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "replay/ReplayFile.hpp"

class ReplayLibrary {
public:
    static constexpr int kKeep = 20;

    /// `folder` is the data folder (Paths::dataDir() in the game).
    explicit ReplayLibrary(std::filesystem::path folder);

    /// Keeps a finished race among the recent ones; the file written, or why it could not be.
    std::variant<std::filesystem::path, std::string> keepRecent(const ReplayFile& race) const;
    /// The recent replays, oldest first.
    std::vector<std::filesystem::path> recent() const;

    /// The player's time in a replay, when the player finished.
    static std::optional<float> playerTime(const ReplayFile& race);
    /// Keeps the race as its level's best when the player finished faster than the best so far. True
    /// when it became the best; a file that cannot be written leaves the old best in place.
    bool offerBest(const ReplayFile& race) const;
    /// The best time kept for a level, seconds.
    std::optional<float> bestTime(int mode, int level) const;
    /// The best run of a level, when there is one this game can play: a missing, damaged or outdated file
    /// gives nothing (and a log line), never a wrong ghost.
    std::optional<ReplayFile> best(int mode, int level) const;

    /// The preference key of a level's best time (in milliseconds).
    static std::string bestKey(int mode, int level);

private:
    std::filesystem::path bestFile(int mode, int level) const;
    std::filesystem::path folder_;
};

#pragma once
/// The designers' table of levels (data/levels.json): for each track mode and level the track index,
/// weather and sky, and each level's time limit. Read once per process on first use.
#include <optional>
#include <string>
#include <vector>

namespace eng {
class DataFile;
}

class LevelTable {
public:
    struct Row {
        int track = 0;    ///< index into the per-track arrays
        int weather = -1; ///< weather entry, −1 = none
        int sky = 0;      ///< sky entry
    };

    /// The table of data/levels.json; throws eng::DataError naming the file and field when it is bad.
    static const LevelTable& get();
    /// Reads a table from JSON text (`name` is used in messages).
    static LevelTable parse(const std::string& text, const std::string& name);

    /// The row of `level` in `mode`, nothing for a mode or level the game does not have.
    std::optional<Row> row(int mode, int level) const;
    /// The time limit of `level` in seconds (the default for levels without their own).
    float timeLimit(int level) const;
    int lastLevel() const { return lastLevel_; }

private:
    static LevelTable read(const eng::DataFile& file);
    int lastLevel_ = 16;
    float defaultLimit_ = 300;
    std::vector<float> limits_;             ///< by level − 1; < 0 = default
    std::vector<std::vector<Row>> modes_;   ///< modes_[mode − 1][level − 1]
};

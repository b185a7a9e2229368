/*
 * Turns the level file into a checked table in memory and answers lookups from it. read takes
 * lastLevel first, because it sizes the limit list and bounds the level keys, the row counts and
 * the track indices. Modes and levels count from 1 for callers and from 0 in the vectors; row and
 * timeLimit check the range before subtracting.
 */
#include "race/LevelTable.hpp"

#include "platform/core/DataFile.hpp"

// If loading throws, the static stays uninitialised and the next call tries again.
const LevelTable& LevelTable::get() {
    // Loaded once: the table never changes while the game runs, and every race start reads it.
    static const LevelTable table = read(eng::DataFile::load("levels.json"));
    return table;
}

LevelTable LevelTable::parse(const std::string& text, const std::string& name) {
    return read(eng::DataFile::parse(text, name));
}

LevelTable LevelTable::read(const eng::DataFile& file) {
    LevelTable t;
    eng::DataNode root = file.root();
    t.lastLevel_ = root["lastLevel"].integer(1, 99);
    eng::DataNode limits = root["timeLimits"];
    t.defaultLimit_ = limits["default"].numberF(1, 36000);
    // The -1 marks a level without its own limit and cannot clash with a limit from the file,
    // which is read with a lower bound of 1.
    t.limits_.assign(t.lastLevel_, -1.0f);
    eng::DataNode byLevel = limits["byLevel"];
    for (const std::string& key : byLevel.keys()) {
        int level = 0;
        try {
            level = std::stoi(key);
        } catch (const std::exception&) {
            byLevel[key].fail("a level number as the field name, not \"" + key + "\"");
        }
        // std::stoi takes "07" and "7x" as 7; comparing the number written back with the key
        // rejects both, so one level cannot be set under two spellings.
        if (level < 1 || level > t.lastLevel_ || std::to_string(level) != key)
            byLevel[key].fail("a field named after a level from 1 to " + std::to_string(t.lastLevel_));
        t.limits_[level - 1] = byLevel[key].numberF(1, 36000);
    }
    eng::DataNode modes = root["modes"];
    for (int m = 1; m <= 2; ++m) {
        eng::DataNode rows = modes[std::to_string(m)];
        // Rows are found by position, level 3 being rows[2], so a list of another length is
        // refused.
        if (!rows.isArray() || rows.size() != static_cast<std::size_t>(t.lastLevel_))
            rows.fail("a list of " + std::to_string(t.lastLevel_) + " levels");
        std::vector<Row>& out = t.modes_.emplace_back();
        for (const eng::DataNode& r : rows.items(64)) {
            Row row;
            row.track = r["track"].integer(0, t.lastLevel_ - 1);
            eng::DataNode w = r["weather"];
            row.weather = w.raw().is_null() ? -1 : w.integer(0, 1);
            row.sky = r["sky"].integer(0, 2);
            out.push_back(row);
        }
    }
    return t;
}

std::optional<LevelTable::Row> LevelTable::row(int mode, int level) const {
    if (mode < 1 || mode > static_cast<int>(modes_.size())) return std::nullopt;
    const std::vector<Row>& rows = modes_[mode - 1];
    if (level < 1 || level > static_cast<int>(rows.size())) return std::nullopt;
    return rows[level - 1];
}

float LevelTable::timeLimit(int level) const {
    if (level < 1 || level > static_cast<int>(limits_.size()) || limits_[level - 1] < 0) return defaultLimit_;
    return limits_[level - 1];
}

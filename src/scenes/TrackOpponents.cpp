/*
 * Parses racer names and per-level speed and torque tables, checking list lengths and level order
 * up front so the lookup can index them directly by level and racer.
 */
#include "scenes/TrackOpponents.hpp"

#include "platform/core/DataFile.hpp"

TrackOpponents TrackOpponents::load(std::string_view file) { return Parse(eng::DataFile::load(file)); }

TrackOpponents TrackOpponents::Parse(const eng::DataFile& file) {
    TrackOpponents t;
    eng::DataNode root = file.root();
    eng::DataNode names = root["racers"];
    // Exactly four names are needed, as racers() indexes names_ up to kRacers with no bounds
    // check.
    if (!names.isArray() || names.size() != kRacers) names.fail("a list of four racer names");
    for (const eng::DataNode& n : names.items(64)) {
        t.names_.push_back(n.string());
        if (t.names_.back().empty()) n.fail("a racer name (not empty)");
    }
    eng::DataNode scale = root["modeSpeedScale"];
    t.mudScale_ = scale.numberF("mud", 0.3, 2.0);
    t.snowScale_ = scale.numberF("snow", 0.3, 2.0);
    eng::DataNode levels = root["levels"];
    if (!levels.isArray() || levels.size() != kLevels) levels.fail("a list of sixteen levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        eng::DataNode l = levels.at(i);
        // The level number is written in each entry so a designer never has to count lines.
        if (l.integer("level", 1, kLevels) != static_cast<int>(i) + 1) l["level"].fail(std::to_string(i + 1) + " (levels in order)");
        // Holds each tuning list to one number per racer, in the order of the names, since
        // racers() pairs them by index.
        auto four = [&](const char* field, double lo, double hi) {
            std::vector<float> v = l[field].numbers(lo, hi);
            if (v.size() != kRacers) l[field].fail("four numbers, one per racer");
            return v;
        };
        t.speeds_.push_back(four("maximumSpeed", 10.0, 400.0));
        t.torques_.push_back(four("torqueScale", 0.1, 5.0));
    }
    return t;
}

std::vector<TrackOpponents::Racer> TrackOpponents::racers(int mode, int level) const {
    // Checked before level - 1 becomes an index, so level 0 or 17 gives an empty list.
    if ((mode != 1 && mode != 2) || level < 1 || level > kLevels) return {};
    // The mode scales the speed cap but not the torque: a cap of 100 at a snow scale of 0.9
    // becomes 90.
    float scale = mode == 1 ? mudScale_ : snowScale_;
    std::vector<Racer> out;
    out.reserve(kRacers);
    for (int i = 0; i < kRacers; ++i)
        out.push_back({names_[i], speeds_[level - 1][i] * scale, torques_[level - 1][i]});
    return out;
}

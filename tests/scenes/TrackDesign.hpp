#pragma once
// What the tracks are checked against: the game's level tables (data/levels.json: which track each level
// of each mode runs on, and the time limits) and the pace of a good rider on the first bike.
#include <array>
#include <string>

#include "platform/core/DataFile.hpp"
#include "scenes/TrackBuilder.hpp"
#include "scenes/TrackData.hpp"

namespace trackdesign {

/// A good rider on bike 1 averages about this on a twisty dirt road, km/h.
constexpr float kGoodRiderKmh = 75.0f;
/// Share of the time limit such a rider should need.
constexpr float kFastestShare = 0.5f, kSlowestShare = 0.85f;

/// One level of one mode: the track it runs on and its time limit in seconds.
struct Level {
    int track;
    float timeLimit;
};

/// Levels 1 to 16 of a mode (1 muddy, 2 snow), as the race scene sets them up.
inline std::array<Level, 16> levels(int mode) {
    eng::DataNode root = eng::DataFile::load("levels.json").root();
    eng::DataNode limits = root["timeLimits"];
    std::array<Level, 16> out{};
    for (int l = 1; l <= 16; ++l) {
        std::string key = std::to_string(l);
        float limit = limits["byLevel"].has(key) ? limits["byLevel"].numberF(key) : limits.numberF("default");
        out[l - 1] = {root["modes"][std::to_string(mode)].at(l - 1).integer("track", 0, 15), limit};
    }
    return out;
}

/// Every track file, read once for the whole test program.
inline const std::array<TrackData, 16>& tracks() {
    static const std::array<TrackData, 16> all = [] {
        std::array<TrackData, 16> out;
        for (int i = 0; i < 16; ++i) out[i] = TrackBuilder::load(i);
        return out;
    }();
    return all;
}

}  // namespace trackdesign

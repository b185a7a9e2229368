#pragma once
/// The four opponents' names and their tuning per level, from data/opponents.json: each racer's speed
/// cap and engine torque scale grow with the level, so early levels are easy and the last ones hard.
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class DataFile;
}

class TrackOpponents {
public:
    static constexpr int kRacers = 4;
    static constexpr int kLevels = 16;

    /// One opponent as a level sets it up.
    struct Racer {
        std::string name;
        float maximumSpeed = 0;  ///< km/h, the AI driver's speed cap
        float torqueScale = 0;   ///< times the car's own engine torque
    };

    /// Reads the file of the content folder; throws eng::DataError naming the file, the field and what was expected.
    static TrackOpponents load(std::string_view file = "opponents.json");
    static TrackOpponents Parse(const eng::DataFile& file);

    /// The four racers of a level (1 to 16) in a mode (1 muddy, 2 snow); none for any other level or mode.
    std::vector<Racer> racers(int mode, int level) const;
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
    float mudScale_ = 1, snowScale_ = 1;
    std::vector<std::vector<float>> speeds_, torques_;  // [level - 1][racer]
};

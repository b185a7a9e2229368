#pragma once
/// The tuning of the ten bikes, read from data/bikes.json: each bike's settings, wheel settings and body
/// mass. A missing or out-of-range value stops the load with a message naming the bike and the field.
#include <string>
#include <vector>

#include "bike/BikeSetting.hpp"
#include "bike/WheelSetting.hpp"

namespace eng {
class DataFile;
class DataNode;
}  // namespace eng

struct BikeTuning {
    static constexpr int kBikeCount = 10;  ///< bikes 1 to 10

    int number = 1;                ///< bike number, 1..10
    std::string name;              ///< shown in menus and logs
    float mass = 250.0f;           ///< body mass, kg
    float drag = 0.0f;             ///< air drag of the body, per second
    BikeSetting setting;           ///< tuning values (the model references stay empty)
    WheelSetting wheels;           ///< wheel size, mass and travel

    /// Every bike of data/bikes.json, bike 1 first; throws eng::DataError.
    static std::vector<BikeTuning> loadAll();
    /// Every bike of a parsed tuning file; throws eng::DataError.
    static std::vector<BikeTuning> loadAll(const eng::DataFile& file);
    /// One bike of data/bikes.json (1..10); throws eng::DataError.
    static BikeTuning load(int number);

private:
    static BikeTuning read(const eng::DataNode& bike, int number);
    static void readSetting(const eng::DataNode& bike, BikeSetting& s);
};

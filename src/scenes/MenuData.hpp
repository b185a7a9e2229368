#pragma once
/// What a designer sets for the menus in data/menus.json: the privacy address, the menu music, the two
/// showrooms (ten bike and ten rider models, their prices, the turntable's speed) and the garage's two
/// vehicles. Read whole when a menu scene is built, so a bad file stops with the file, the field and what
/// was expected whichever menu reads it first.
#include <string>
#include <vector>

namespace eng {
class DataFile;
}

struct MenuData {
    static constexpr int kShowroomEntries = 10;

    std::string privacyLink;
    struct Music {
        std::string clip;
        float length = 1, volume = 1;
    } music;
    std::vector<std::string> bikeModels, riderModels;
    std::vector<int> bikePrices, riderPrices;
    float turntableSpeed = 0;  ///< degrees a second
    std::string largeVehicle, smallVehicle;

    /// Reads data/menus.json; throws DataError.
    static MenuData load();
    static MenuData read(const eng::DataFile& file);
};

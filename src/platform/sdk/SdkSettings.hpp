#pragma once
/// How the simulated ad networks behave: fill rates, load, show and start-up times, whether the viewer
/// watches to the end, whether a show fails, and the random seed that makes a run repeatable. Read from
/// data/sdk.json and changed by the command line's `--ads KEY=VALUE,...`.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/DataFile.hpp"

namespace eng {

struct SdkSettings {
    /// One network's behaviour; times are seconds of unscaled time, rates are chances from 0 to 1.
    struct Network {
        double initTime = 0.5;        ///< from Initialize to its completion report
        bool initFails = false;       ///< the start-up reports a failure instead
        double fillRate = 1.0;        ///< chance that a load finds an ad
        double loadTime = 1.0;        ///< from a load to its loaded / failed report
        double showTime = 5.0;        ///< how long a full-screen ad stays up when watched to the end
        double watchToEnd = 1.0;      ///< chance that the viewer watches to the end
        double quitTime = 2.0;        ///< when a viewer who gives up closes the ad
        double showFailRate = 0.0;    ///< chance that a show fails
        bool reportsOnWorker = false; ///< reports arrive on the network's worker thread, not the main thread
        std::vector<std::string> noFillUnits;  ///< ad units (or placements) that never fill
    };

    int seed = 1;
    Network primary = [] {
        Network n;
        n.reportsOnWorker = true;  // the primary network raises its reports on its own thread
        return n;
    }();
    Network secondary;
    /// The secondary network's placements and their kind ("interstitial" or "rewarded"), in file order.
    std::vector<std::pair<std::string, std::string>> placements;

    /// Reads data/`relative`; throws DataError naming the file and the field.
    static SdkSettings load(std::string_view relative = "sdk.json");
    /// Reads settings from a parsed file; throws DataError.
    static SdkSettings fromData(const DataFile& file);
    /// A copy changed by a `--ads` value ("seed=4,primary.fillRate=0,secondary.noFillUnits=a|b");
    /// throws DataError naming "--ads" and the setting.
    SdkSettings withOverrides(std::string_view flag) const;
    nlohmann::json toJson() const;
    /// The kind of a secondary placement, or "" when the network has no such placement.
    std::string placementKind(std::string_view placement) const;
};

}  // namespace eng

#pragma once
/// The primary ad network's entry point as the game calls it: start the network (the completion comes
/// on the network's thread). Ad objects: `InterstitialAd`, `RewardedAd`, `BannerView`.
#include <functional>

#include "platform/sdk/InitializationStatus.hpp"

namespace eng {

class PrimaryAds {
public:
    /// Starts the network; `onComplete` is raised on the network's worker thread when it is up.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    /// Whether the start-up has completed.
    static bool isInitialized();
};

}  // namespace eng

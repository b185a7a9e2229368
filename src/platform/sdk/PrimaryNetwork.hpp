#pragma once
/// The simulated primary ad network behind `PrimaryAds` and its ad objects: its start-up and its
/// behaviour settings. One per `SdkRuntime`.
#include <functional>
#include <mutex>

#include "platform/sdk/InitializationStatus.hpp"
#include "platform/sdk/SdkSettings.hpp"

namespace eng {

class SdkRuntime;

class PrimaryNetwork {
public:
    explicit PrimaryNetwork(SdkRuntime& runtime) : runtime_(runtime) {}

    /// Starts the network; `onComplete` is raised on the network's thread after its start-up time.
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const;
    /// How many times the game asked the network to start.
    int initializeCalls() const;
    /// The network's behaviour (the runtime's current settings).
    SdkSettings::Network behaviour() const;
    SdkRuntime& runtime() { return runtime_; }

private:
    SdkRuntime& runtime_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    int calls_ = 0;
};

}  // namespace eng

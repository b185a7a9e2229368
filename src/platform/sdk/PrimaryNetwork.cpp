#include "platform/sdk/PrimaryNetwork.hpp"

#include "platform/sdk/SdkRuntime.hpp"

namespace eng {

void PrimaryNetwork::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    {
        std::lock_guard lock(mutex_);
        ++calls_;
    }
    SdkSettings::Network b = behaviour();
    InitializationStatus status;
    status.ready = !b.initFails;
    status.description = b.initFails ? "the ad source did not start" : "ready";
    // Like the real networks, the completion arrives on the network's own thread (whatever the setting
    // for its ad reports), so the game must move it to the main thread itself.
    runtime_.report(b.initTime, true, [this, status, onComplete = std::move(onComplete)] {
        {
            std::lock_guard lock(mutex_);
            initialized_ = true;
        }
        if (onComplete) onComplete(status);
    });
}

bool PrimaryNetwork::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

int PrimaryNetwork::initializeCalls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

SdkSettings::Network PrimaryNetwork::behaviour() const { return runtime_.settings().primary; }

}  // namespace eng

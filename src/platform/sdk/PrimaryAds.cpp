/*
 * Passes start-up and its query to the primary network held by the shared SdkRuntime, keeping no
 * state here.
 */
#include "platform/sdk/PrimaryAds.hpp"

#include "platform/sdk/PrimaryNetwork.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace eng {

void PrimaryAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    SdkRuntime::get().primary().initialize(std::move(onComplete));
}

// Turns true when start-up completes, even if the reported status is not ready.
bool PrimaryAds::isInitialized() { return SdkRuntime::get().primary().initialized(); }

}  // namespace eng

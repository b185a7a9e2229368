/*
 * Forwards each static call to the secondary network of the current engine's runtime, which is
 * made on first use. The class keeps no state of its own, so under another engine the same call
 * reaches another network; listeners pass through as plain pointers.
 */
#include "platform/sdk/SecondaryAds.hpp"

#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SecondaryNetwork.hpp"

namespace eng {

void SecondaryAds::SetMetaData(const MetaData& record) { SdkRuntime::get().secondary().setMetaData(record); }

void SecondaryAds::Initialize(const std::string& gameId, bool testMode, SecondaryInitListener* listener) {
    SdkRuntime::get().secondary().initialize(gameId, testMode, listener);
}

bool SecondaryAds::isInitialized() { return SdkRuntime::get().secondary().isInitialized(); }

void SecondaryAds::Load(const std::string& placementId, SecondaryLoadListener* listener) {
    SdkRuntime::get().secondary().load(placementId, listener);
}

void SecondaryAds::Show(const std::string& placementId, SecondaryShowListener* listener) {
    SdkRuntime::get().secondary().show(placementId, listener);
}

}  // namespace eng

#pragma once
/// The secondary ad network's entry point as the game calls it: hand over metadata (consent) before the
/// start-up, start with a game id and test flag, load and show placements. Every outcome comes back
/// through the listener passed in.
#include <string>

#include "platform/sdk/MetaData.hpp"
#include "platform/sdk/SecondaryInitListener.hpp"
#include "platform/sdk/SecondaryLoadListener.hpp"
#include "platform/sdk/SecondaryShowListener.hpp"

namespace eng {

class SecondaryAds {
public:
    static void SetMetaData(const MetaData& record);
    static void Initialize(const std::string& gameId, bool testMode, SecondaryInitListener* listener);
    static bool isInitialized();
    static void Load(const std::string& placementId, SecondaryLoadListener* listener);
    static void Show(const std::string& placementId, SecondaryShowListener* listener);
};

}  // namespace eng

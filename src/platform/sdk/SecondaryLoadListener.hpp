#pragma once
/// What the secondary network tells about loading a placement.
#include <string>

#include "platform/sdk/SdkListener.hpp"

namespace eng {

enum class SecondaryLoadError { NotInitialized, Internal, InvalidArgument, NoFill };

class SecondaryLoadListener : public SdkListener {
public:
    virtual void OnPlacementLoaded(const std::string& placementId) = 0;
    virtual void OnPlacementFailedToLoad(const std::string& placementId, SecondaryLoadError error,
                                         const std::string& message) = 0;
};

}  // namespace eng

#pragma once
/// What the secondary network tells about its start-up.
#include <string>

#include "platform/sdk/SdkListener.hpp"

namespace eng {

enum class SecondaryInitError { Internal, InvalidArgument };

class SecondaryInitListener : public SdkListener {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(SecondaryInitError error, const std::string& message) = 0;
};

}  // namespace eng

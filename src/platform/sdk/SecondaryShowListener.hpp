#pragma once
/// What the secondary network tells about showing a placement.
#include <string>
#include <string_view>

#include "platform/sdk/SdkListener.hpp"

namespace eng {

enum class SecondaryShowError { NotInitialized, NotReady, InvalidArgument, AlreadyShowing, Internal };
/// How a shown placement ended: watched to the end, left early, or not known.
enum class ShowCompletionState { Completed, Skipped, Unknown };

constexpr std::string_view completionName(ShowCompletionState s) {
    return s == ShowCompletionState::Completed ? "COMPLETED" : s == ShowCompletionState::Skipped ? "SKIPPED" : "UNKNOWN";
}

class SecondaryShowListener : public SdkListener {
public:
    virtual void OnShowFailure(const std::string& placementId, SecondaryShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

}  // namespace eng

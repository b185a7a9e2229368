#pragma once
/// Base of every listener handed to the secondary network: a life token the network checks before it
/// reports, so a listener freed while a report was on its way is skipped instead of called.
#include <memory>

namespace eng {

class SdkListener {
public:
    SdkListener() : life_(std::make_shared<bool>(true)) {}
    SdkListener(const SdkListener&) : SdkListener() {}  // a copy is a listener of its own
    // A listener keeps its own life whatever is assigned to it, itself included.
    SdkListener& operator=(const SdkListener&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~SdkListener() = default;

    /// Expires when this listener is freed.
    std::weak_ptr<const bool> listenerLife() const { return life_; }

private:
    std::shared_ptr<bool> life_;
};

}  // namespace eng

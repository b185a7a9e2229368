#pragma once
/// What the primary network's start-up reports: whether its ad source is ready, and why not.
#include <string>

namespace eng {

struct InitializationStatus {
    bool ready = true;
    std::string description;
};

}  // namespace eng

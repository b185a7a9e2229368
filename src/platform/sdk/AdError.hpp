#pragma once
/// Why a primary-network advert did not load or show.
#include <string>

namespace eng {

struct AdError {
    enum Code { Internal = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3, NotReady = 4, AlreadyShowing = 5 };
    int code = Internal;
    std::string message;
};

}  // namespace eng

#pragma once
/// What a download may take: time, redirects and size. A server is untrusted, so every answer is cut off at
/// these bounds instead of being believed.
#include <cstddef>

namespace eng {

struct WebLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    long maxRedirects = 3;
    std::size_t maxTextBytes = 64 * 1024;
    std::size_t maxImageBytes = 4 * 1024 * 1024;
    int maxImageSide = 4096;
};

}  // namespace eng

#include "platform/math/Format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {
long long roundAway(double v) { return static_cast<long long>(std::round(v)); }  // std::round: halves away

std::string padded(double v, int digits) {
    long long n = roundAway(v);
    char buf[32];
    if (n < 0)
        std::snprintf(buf, sizeof buf, "-%0*lld", digits, -n);
    else
        std::snprintf(buf, sizeof buf, "%0*lld", digits, n);
    return buf;
}
}  // namespace

std::string Format::whole(double v) { return padded(v, 1); }

std::string Format::twoDigits(double v) { return padded(v, 2); }

std::string Format::clock(double minutes, double seconds) { return whole(minutes) + ":" + twoDigits(seconds); }

std::string Format::grouped(long long v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    int lead = static_cast<int>(digits.size()) % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string Format::shortest(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace eng

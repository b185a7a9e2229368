#include "platform/math/Format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace eng {

namespace {
long long roundAway(double v) { return static_cast<long long>(std::round(v)); }  // std::round: halves away

/// The rounded value with at least `digits` digits, zeros in front, the sign before them. The race clocks
/// print every frame, so this stays clear of printf.
std::string padded(double v, int digits) {
    long long n = Format::rounded(v);
    unsigned long long magnitude = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
    (void)ec;  // 20 digits always fit
    std::string out;
    int length = static_cast<int>(end - buf);
    out.reserve(static_cast<std::size_t>(std::max(length, digits)) + 1);
    if (n < 0) out += '-';
    out.append(static_cast<std::size_t>(std::max(0, digits - length)), '0');
    out.append(buf, end);
    return out;
}
}  // namespace

long long Format::rounded(double v) { return roundAway(v); }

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

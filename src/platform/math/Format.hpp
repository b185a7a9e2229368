#pragma once
/// Number formatting as the game's texts show numbers.
#include <string>

namespace eng {

class Format {
public:
    /// The whole number nearest `v`, halves rounded away from zero ("{0:0}"): 2.5 → "3", 59.4 → "59".
    static std::string whole(double v);
    /// The whole number `whole` prints for `v`.
    static long long rounded(double v);
    /// The same with at least two digits ("{0:00}"): 5.2 → "05".
    static std::string twoDigits(double v);
    /// Clock text "m:ss" from minutes and seconds ("{0:0}:{1:00}").
    static std::string clock(double minutes, double seconds);
    /// Whole number with thousands separators, at least one digit ("{0:#,###0}"): 4000 → "4,000".
    static std::string grouped(long long v);
    /// Shortest text that reads back as the same float: 1 → "1", 1.5 → "1.5".
    static std::string shortest(float v);
};

}  // namespace eng

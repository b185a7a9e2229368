#pragma once
/// Seedable random source with the usual engine ranges: int ranges exclude the upper bound, float ranges
/// include it. The same seed gives the same sequence on every machine.
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { InitState(seed); }
    void InitState(std::uint64_t seed);
    /// min ≤ n < max (min when max ≤ min).
    int Range(int min, int max);
    /// min ≤ x ≤ max.
    float Range(float min, float max);
    /// 0 ≤ x ≤ 1.
    float value();
    std::uint32_t next();

    /// The current engine's random source.
    static Random& global();

private:
    std::uint32_t s_[4];
};

}  // namespace eng

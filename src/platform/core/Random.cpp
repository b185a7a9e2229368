/*
 * Produces repeatable random numbers: InitState spreads one seed over four state words, next
 * advances them, and the ranges scale its output. Each draw changes the state, so the order of
 * calls is part of the result.
 */
#include "platform/core/Random.hpp"

#include "platform/core/Engine.hpp"

namespace eng {

// xoshiro128** seeded through splitmix64: small, fast, and the same on every platform.
void Random::InitState(std::uint64_t seed) {
    for (auto& s : s_) {
        seed += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        s = static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
    }
    // An all-zero state would yield zero forever, so one bit is forced on.
    if (!(s_[0] | s_[1] | s_[2] | s_[3])) s_[0] = 1;
}

std::uint32_t Random::next() {
    auto rotl = [](std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); };
    std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because the full int range spans 4294967295. For Range(3, 6) the span is
    // 3, and a draw of 10 gives 3 + 1 = 4.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
}

// Keeps the top 24 bits, which a float holds exactly; the largest, 16777215, divides to exactly 1.
float Random::value() { return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Random& Random::global() { return Engine::current().random(); }

}  // namespace eng

#include "platform/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& engine64() {
    static std::mt19937_64 e{0x6d696e64u};
    return e;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { engine64().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Width in 64 bits: the full int range does not overflow.
    const std::uint64_t width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % width;
    std::uint64_t r;
    do r = engine64()(); while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % width));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    const std::uint64_t bits = engine64()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const double t = value();
    return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

}  // namespace engine

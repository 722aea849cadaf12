#pragma once
// The game's random source: seedable so headless runs and tests repeat.
#include <cstdint>

namespace engine {

struct Random {
    static void InitState(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
};

}  // namespace engine

/*
 * Draws numbers from one shared 64-bit Mersenne Twister and counts each output taken, so a seed
 * and a count are enough to rebuild its state. Seeding, skipping and restoring must therefore
 * change generator, seed and count together.
 */
#include "platform/Random.h"

#include <random>

namespace engine {
namespace {
constexpr std::uint64_t kFirstSeed = 0x6d696e64u;
std::uint64_t gSeed = kFirstSeed;
std::uint64_t gDraws = 0;
std::mt19937_64& source() {
    static std::mt19937_64 e{kFirstSeed};
    return e;
}
std::uint64_t engine64() {
    ++gDraws;
    return source()();
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    source().seed(seed);
    gSeed = seed;
    gDraws = 0;
}

std::uint64_t Random::seed() { return gSeed; }
std::uint64_t Random::draws() { return gDraws; }

// Mixes seed and count without drawing, so calling it does not shift the sequence.
std::uint32_t Random::Fingerprint() {
    // splitmix64's finaliser: nearby seeds and counts land far apart.
    std::uint64_t z = gSeed + 0x9e3779b97f4a7c15ull * (gDraws + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

struct Random::Saved {
    std::mt19937_64 source;
    std::uint64_t seed, draws;
};

// Copies the whole generator, so restoring from it replays no draws.
std::shared_ptr<const Random::Saved> Random::Save() { return std::make_shared<Saved>(Saved{source(), gSeed, gDraws}); }

void Random::Restore(const Saved& s) {
    source() = s.source;
    gSeed = s.seed;
    gDraws = s.draws;
}

void Random::Skip(std::uint64_t n) {
    source().discard(n);
    gDraws += n;
}

bool Random::Restore(std::uint64_t seed, std::uint64_t draws) {
    InitState(seed);
    // Past the cap the generator stays freshly seeded at count 0, not in its former state.
    if (draws > kMostRestoredDraws) return false;
    Skip(draws);
    return true;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range takes no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Width in 64 bits: the full int range does not overflow.
    const std::uint64_t width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % width;
    std::uint64_t r;
    // For Range(-2, 3) the width is 5, which divides UINT64_MAX, so just the topmost value is
    // redrawn and r % 5 gives -2 to 2. Redraws count too.
    do r = engine64(); while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % width));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    const std::uint64_t bits = engine64() >> 40;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const double t = value();
    // Subtracting in double keeps bounds of opposite sign near the float limits from overflowing.
    return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

}  // namespace engine

#pragma once
// The game's random source: seedable so headless runs and tests repeat.
#include <cstdint>
#include <memory>

namespace engine {

struct Random {
    static void InitState(std::uint64_t seed);
    // The seed of the last InitState and the draws taken from it since: with
    // both, Restore puts the source back where it was (a replay starts so).
    static std::uint64_t seed();
    static std::uint64_t draws();
    // False (the source reseeded but short) when `draws` is past kMostRestoredDraws.
    static bool Restore(std::uint64_t seed, std::uint64_t draws);
    static void Skip(std::uint64_t draws);
    // The source's whole state, to put it back exactly after something else
    // has drawn (a watched replay plays its own game between two frames).
    struct Saved;
    static std::shared_ptr<const Saved> Save();
    static void Restore(const Saved& saved);
    // A mix of the seed and the draws so far, without drawing: for what must
    // vary with the game's dice yet leave them alone (a bot's own dice).
    static std::uint32_t Fingerprint();
    static constexpr std::uint64_t kMostRestoredDraws = std::uint64_t{1} << 32;
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
};

// A small dice of its own (xorshift), for what must leave the game's random
// sequence alone: the autoplay bots, a spawner with a rhythm of its own.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : s_(seed ? seed : kAnyNonZero) {}
    // Mixes a value in (one draw of the game's dice makes each seed its own day).
    void Mix(std::uint32_t v) {
        s_ ^= v;
        if (s_ == 0) s_ = kAnyNonZero;  // xorshift would stay at 0
    }
    // In [0, 1).
    float Uniform() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_ >> 8) / 16777216.0f;
    }
    // Roughly normal: mean 0, deviation 1 (four uniforms).
    float Noise() {
        float sum = 0;
        for (int i = 0; i < 4; ++i) sum += Uniform() - 0.5f;
        return sum * 1.732f;
    }

private:
    static constexpr std::uint32_t kAnyNonZero = 0x2545F491u;
    std::uint32_t s_;
};

}  // namespace engine

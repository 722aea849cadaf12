#pragma once
// A running digest of the simulation's state (positions, speeds, figures),
// taken every frame of a recorded game and compared on playback. Raw bits
// go in, so two runs agree only when they computed the very same numbers.
#include <cstdint>
#include <cstring>

namespace engine {

class StateHash {
public:
    void Add(std::uint64_t v) {
        // FNV-1a over whole words, with a fold so high bits reach the low ones.
        h_ ^= v;
        h_ *= 0x100000001b3ull;
        h_ ^= h_ >> 29;
    }
    void Add(std::int64_t v) { Add(static_cast<std::uint64_t>(v)); }
    void Add(int v) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void Add(bool v) { Add(std::uint64_t{v ? 1u : 0u}); }
    void Add(float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        Add(std::uint64_t{b});
    }
    void Add(double d) {
        std::uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        Add(b);
    }
    // The running digest carries a change upward and only a short way down:
    // the last values added would barely reach the low bits a replay keeps
    // each frame. splitmix64's finaliser lets every bit reach every bit.
    std::uint64_t value() const {
        std::uint64_t z = h_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace engine

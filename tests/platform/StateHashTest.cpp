// The state's digest: a replay keeps only its two low bits each frame, so
// any change to the state, the last value added included, must reach them.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/StateHash.h"

namespace {

TEST(StateHash, AnyBitOfARecentValueReachesTheLowBits) {
    // The figures and the held pointer are added last; a change in any bit of
    // them must show in the low bits about three times in four.
    constexpr std::uint64_t kValue = 0x0123456789abcdefull;
    for (int after = 0; after < 3; ++after) {
        const auto digest = [after](std::uint64_t v) {
            engine::StateHash h;
            h.Add(std::uint64_t{42});
            h.Add(v);
            for (int k = 0; k < after; ++k) h.Add(k);
            return h.value();
        };
        int seen = 0;
        for (int bit = 0; bit < 64; ++bit) seen += ((digest(kValue) ^ digest(kValue ^ (std::uint64_t{1} << bit))) & 3) != 0;
        EXPECT_GE(seen, 40) << "with " << after << " values after it";
    }
}

}  // namespace

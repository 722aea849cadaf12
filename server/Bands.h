#pragma once
// How both stores band their count tables: scores in bands of 128, the
// ties of one score in bands of 1024 submission ids. A rank is 1 + the
// entries ahead: the whole bands of higher scores, the higher scores inside
// its own band, the ties in earlier bands of ids and the ties before it in
// its own band (counted from the entries).
#include <cstdint>

namespace boards {

inline constexpr int kBandShift = 7;
inline constexpr int kTieShift = 10;

inline std::int64_t BandOf(std::int64_t score) { return score >> kBandShift; }
inline std::int64_t TieBandOf(std::int64_t submission) { return submission >> kTieShift; }

// The bounds a rank query of an entry takes.
struct RankBounds {
    std::int64_t band;      // its score's band: whole bands above it count
    std::int64_t bandLast;  // the highest score of that band
    std::int64_t tieBand;   // its submission's band of ties: earlier ones count
    std::int64_t tieFirst;  // the first submission id of that band
};

inline RankBounds RankBoundsOf(std::int64_t score, std::int64_t submission) {
    const std::int64_t tie = TieBandOf(submission);
    return {BandOf(score), score | ((std::int64_t{1} << kBandShift) - 1), tie, tie << kTieShift};
}

}  // namespace boards

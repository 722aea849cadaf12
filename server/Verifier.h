#pragma once
// Checking a submitted score by playing its game again with the game's own
// simulation. The board server asks; the answer says whether the replay
// reproduces the score and, when not, why.
#include <cstdint>
#include <string>

namespace boards {

struct VerifyRequest {
    std::string mode;          // the board's mode: "levels", "easy", "hard" or "tap"
    std::int64_t score = 0;    // the score the game reports (the stored best: a level reached, or points)
    std::string replay;        // the replay file's bytes
    std::int64_t levelReached = 1;  // the account's level reached by verified wins
};

struct Verdict {
    bool accepted = false;
    // When refused, a short code and one sentence for the player's log:
    // "bad_replay", "wrong_version", "wrong_board", "unfinished", "mismatch",
    // "score_mismatch", "start_state", "too_long", "timeout", "busy", "internal".
    std::string code;
    std::string message;
    std::int64_t frames = 0;        // frames played
    std::int64_t score = 0;         // the game's own score at its end
    std::int64_t levelReached = 0;  // level mode: the level the win reaches
    double cpuSeconds = 0;
};

class Verifier {
public:
    virtual ~Verifier() = default;
    // Blocks the calling thread until the replay has been played (or refused
    // at once: "busy" when the queue is full). Safe from several threads.
    virtual Verdict Verify(const VerifyRequest& request) = 0;
};

}  // namespace boards

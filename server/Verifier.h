#pragma once
// Checking a submitted score by playing its game again with the game's own
// simulation. The board server asks; the answer says whether the replay
// reproduces the score and, when not, why.
#include <cstdint>
#include <string>

#include "app/Verify.h"

namespace boards {

struct VerifyRequest {
    std::string mode;          // the board's mode: "levels", "easy", "hard" or "tap"
    std::int64_t score = 0;    // the score the game reports (the stored best: a level reached, or points)
    std::string replay;        // the replay file's bytes
    std::int64_t levelReached = 1;  // the account's level reached by verified wins
};

// The game's verification, from a worker. Besides its codes, the verifier's
// own: "timeout", "busy", "internal".
struct Verdict : app::Verification {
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

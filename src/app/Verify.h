#pragma once
// Checking a reported score by playing the game that made it again: the
// replay played headless, as `mindsmasher --replay FILE --headless` plays
// it, and the checks a board makes before it believes a score.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Replay.h"

namespace app {

// A replay played headless from its recorded start.
struct Playback {
    bool started = false;          // the scene could be built (false: nothing was played)
    std::string why;               // when not started
    std::int64_t frames = 0;       // frames played
    bool matches = false;          // score, result and every check as recorded
    std::int64_t firstDifference = -1;  // the first frame (from 0) that went another way, -1 when none did
    std::int64_t score = 0;        // the game's own figures at the end
    std::string result;            // "won", "lost" or "running"
};

// Plays `r` in this process: its scenes, stored values, clocks and input, the
// game's pictures and fonts as a run has them. Leaves the process's game
// state as the played game left it (a worker process plays one and ends).
Playback PlayHeadless(const engine::replay::Replay& r);

// What a board is asked to believe.
struct Claim {
    std::string mode;               // the board's mode: "levels", "easy", "hard" or "tap"
    std::int64_t score = 0;         // the stored best the game posts (levels: the level reached)
    std::int64_t levelReached = 1;  // the level the account has reached by verified wins
    std::int64_t mostFrames = 0;    // the longest game played (0: as long as a replay may be)
};

struct Verification {
    bool accepted = false;
    // When refused: a short code and one sentence.
    std::string code;
    std::string message;
    std::int64_t frames = 0;        // frames played
    std::int64_t score = 0;         // the game's own score at its end
    std::int64_t levelReached = 0;  // level mode: the level the win reaches
};

// The replay file's bytes checked against the claim, in order: it decodes
// ("bad_replay"), this build plays it the same ("wrong_version"), it is a
// game of the board's mode ("wrong_board"), within the frames allowed
// ("too_long"), from a start a player could have ("start_state"); then it is
// played: as recorded ("mismatch"), to its end ("unfinished", and a level
// must be won), and the claim is what the game made ("score_mismatch").
Verification VerifyReplay(std::string_view bytes, const Claim& claim);

// The start-state check alone: empty when the stored values at the start
// are ones a player could have, else the one sentence why not.
std::string ImpossibleStart(const engine::replay::Replay& r, const Claim& claim);

}  // namespace app
